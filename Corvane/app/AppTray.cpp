/*
 * Keeps a tray icon in step with the charger's level, the connection and the chosen skin. Signals
 * from the view models lead to one refresh, which redraws the icon and its tooltip from their
 * current values, so no state is cached here. The menu acts on the connection, the window host or
 * the application directly. Without a system tray nothing is built or connected.
 */
#include "AppTray.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include "BatteryAlerts.h"
#include "Skins.h"
#include "ViewModels.h"
#include "WindowHost.h"

namespace corvane {

AppTray::AppTray(ViewModels& screens, WindowHost& host, QObject* parent)
    : QObject(parent), screens_(screens), host_(host) {
  // Leaves icon_ null, which is what shown() reports, and connects nothing, so refresh() is never
  // reached without an icon.
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
  menu_ = std::make_unique<QMenu>();
  connect(menu_->addAction(tr("显示窗口")), &QAction::triggered, this, &AppTray::showWindow);
  QAction* find = menu_->addAction(tr("震动寻机"));
  connect(find, &QAction::triggered, &screens_.connection(), &ConnectionView::toggleFindDevice);
  menu_->addSeparator();
  connect(menu_->addAction(tr("退出")), &QAction::triggered, qApp, &QCoreApplication::quit);
  // The find item is brought up to date only as the menu opens; between openings its text and
  // enabled state may be stale unseen.
  connect(menu_.get(), &QMenu::aboutToShow, this, [this, find] {
    find->setEnabled(screens_.connection().ready());
    find->setText(screens_.connection().vibrating() ? tr("停止震动") : tr("震动寻机"));
  });

  icon_ = std::make_unique<QSystemTrayIcon>();
  // The icon does not take ownership of the menu. menu_ is declared before icon_, so the icon is
  // destroyed first.
  icon_->setContextMenu(menu_.get());
  connect(icon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger) showWindow();
  });
  connect(&screens_.device(), &DeviceValues::chargerBatteryChanged, this, &AppTray::refresh);
  connect(&screens_.connection(), &ConnectionView::stateChanged, this, &AppTray::refresh);
  connect(&screens_.preferences(), &ScreenPreferences::skinChanged, this, &AppTray::refresh);
  // Gives the icon its picture before it is first shown.
  refresh();
  icon_->show();

  // Closing the window hides it; the tray's "quit" ends the app (unless the preference says no).
  auto follow = [this] { QGuiApplication::setQuitOnLastWindowClosed(!screens_.desktop().keepRunningInTray()); };
  connect(&screens_.desktop(), &DesktopChoices::keepRunningInTrayChanged, this, follow);
  // The signal reports only later changes, so the stored preference is applied once here.
  follow();
}

void AppTray::refresh() {
  const QVariant level = screens_.device().chargerBattery();
  const bool known = screens_.connection().ready() && level.isValid() && !level.isNull();
  // The app's icon, with the charger's level across its lower half when it is known.
  QPixmap pixmap = QIcon(QStringLiteral(":/icons/org.corvane.corvane.svg")).pixmap(64, 64);
  // The painter lives only inside this block, so painting has ended before the pixmap becomes an
  // icon. When the level is not known the plain app icon is used.
  if (known) {
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The skin's colours, and the status colour of a low level below the level alerts use.
    const SkinPalette& skin = skinPalette(skinOrDefault(screens_.preferences().skin().toStdString()));
    const auto colour = [](const SkinColour& c, double alpha = 1) {
      return QColor::fromRgbF(float(c.r), float(c.g), float(c.b), float(alpha));
    };
    p.setBrush(colour(skin.backgroundBase, 0.86));
    p.drawRoundedRect(QRectF(2, 34, 60, 28), 8, 8);
    QFont font = p.font();
    font.setPixelSize(22);
    font.setBold(true);
    p.setFont(font);
    // A level equal to kLowLevel already gets the critical colour.
    p.setPen(level.toInt() <= BatteryAlerts::kLowLevel ? colour(statusPalette().statusCritical)
                                                       : colour(skin.accentBright));
    p.drawText(QRectF(2, 34, 60, 28), Qt::AlignCenter, QString::number(level.toInt()));
  }
  icon_->setIcon(QIcon(pixmap));
  icon_->setToolTip(known ? tr("Corvane · 充电盒 %1%").arg(level.toInt())
                          : QStringLiteral("Corvane · ") + screens_.connection().statusText());
}

void AppTray::showWindow() { host_.show(); }

}  // namespace corvane
