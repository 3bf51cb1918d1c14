#include "Application.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QLocale>
#include <QTimer>
#include <cstdio>

#include "CentralThread.h"
#include "MeasurementHooks.h"
#include "ScreenClock.h"
#include "SimCentral.h"
#include "Tour.h"
#include "ViewModels.h"
#include "WindowHost.h"
#if defined(Q_OS_LINUX)
#include "AppInstance.h"
#include "AppTray.h"
#include "BatteryProvider.h"
#include "DesktopNotifier.h"
#include "DeviceAddress.h"
#endif

namespace corvane {

Application::Application(const AppOptions& options) : options_(options) {
  // One face for every text, plain Text items included (they do not inherit the window's
  // font): a CJK family with real regular, medium and bold weights, for Latin and digits too.
  QFont font(QStringLiteral("Noto Sans CJK SC"));
  font.setStyleStrategy(QFont::PreferAntialias);
  QGuiApplication::setFont(font);
  // Chinese is the source of every screen text; anyone else gets English.
  const QString language = options.language.value_or(QLocale::system().name());
  if (!language.startsWith(QLatin1String("zh")) && english_.load(QStringLiteral(":/i18n/corvane_en.qm")))
    QGuiApplication::installTranslator(&english_);
}

// The members go in reverse order: the screens and whatever watches the link before the link.
Application::~Application() = default;

bool Application::claimSession(int& status) {
#if defined(Q_OS_LINUX)
  // A simulated device belongs to its own run; the real one to the session's one app.
  instance_ = std::make_unique<AppInstance>();
  if (options_.simulate) return true;
  switch (instance_->claim(!options_.hidden)) {
    case AppInstance::Claim::mine:
      return true;
    case AppInstance::Claim::forwarded:
      std::fprintf(stderr, options_.hidden ? "corvane: already running\n"
                                           : "corvane: already running; its window was brought forward\n");
      status = 0;
      return false;
    case AppInstance::Claim::stuck:
      std::fprintf(stderr,
                   "corvane: another Corvane holds this session but does not answer; end it (or wait) and try again\n");
      status = 1;
      return false;
  }
#endif
  (void)status;
  return true;
}

void Application::makeLink() {
  // A tour starts from a fresh store so every run shows the same states.
  if (options_.tourDir)
    prefs_ = std::make_unique<QSettingsPreferences>(tourStore_.filePath("Corvane.conf"));
  else if (options_.config)
    prefs_ = std::make_unique<QSettingsPreferences>(*options_.config);
  else
    prefs_ = std::make_unique<QSettingsPreferences>();
  if (!prefs_->problem().isEmpty()) std::fprintf(stderr, "corvane: %s\n", qPrintable(prefs_->problem()));

  sim::SimOptions simOptions;
  if (options_.simulate) simOptions.name = options_.simulate->toStdString();
  simOptions.replay = options_.replay;
  if (options_.tourDir) simOptions.alsoNearby = {"IQOS ILUMA ONE", "IQOS 8C2F"};
  link_ = std::make_unique<IQOSManager>(LinkPorts{
      scheduler_, *prefs_, haptics_, [this, simOptions](CentralDelegate& delegate) -> std::unique_ptr<Central> {
        if (!options_.simulate) return std::make_unique<CentralThread>(delegate);
        auto central = std::make_unique<sim::SimCentral>(scheduler_, delegate, simOptions);
        simCentral_ = central.get();
        return central;
      }});
  // Also where a desktop user sees it: the console's log.
  if (!prefs_->problem().isEmpty()) link_->appendLog(LogLine::Kind::error, prefs_->problem().toStdString());
  // A tour keeps a history of its own; a simulated device's is kept apart from the real one's.
  const std::string historyFile = options_.tourDir ? tourStore_.filePath("history.sqlite").toStdString()
                                                   : SqliteHistory::defaultFile(options_.simulate.has_value());
  BackgroundHistory::Hooks hooks;
  hooks.report = [this](const std::string& message) {
    std::fprintf(stderr, "corvane: %s\n", message.c_str());
    link_->appendLog(LogLine::Kind::error, message);
  };
  // Once on disk, the screens read again.
  hooks.written = [this] {
    if (screens_) screens_->history().sampleStored();
  };
  hooks.wake = [this] {
    QMetaObject::invokeMethod(
        &historyNews_, [this] { history_->deliver(); }, Qt::QueuedConnection);
  };
  history_ = std::make_unique<BackgroundHistory>(historyFile, std::move(hooks));
  screens_ = std::make_unique<ViewModels>(*link_, *prefs_, history_.get());
  recorder_ = std::make_unique<HistoryRecorder>(*link_, scheduler_, *history_);
}

void Application::attachDesktop() {
#if defined(Q_OS_LINUX)
  instance_->setActivate([this] { host_->show(); });
  // The tray, where the desktop has one (not for a tour's pictures). Closed to it, the window
  // and its engine are released until shown again.
  if (!options_.tourDir) {
    tray_ = std::make_unique<AppTray>(*screens_, *host_);
    screens_->desktop().setTrayAvailable(tray_->shown());
    host_->setReleaseOnClose([this] { return tray_->shown() && screens_->desktop().keepRunningInTray(); });
  }
  if (!options_.simulate) instance_->setLink(link_.get());
  instance_->setPreferencesFile(QFileInfo(prefs_->fileName()).absoluteFilePath());
  // Battery notifications on the desktop.
  notifier_ = std::make_unique<DesktopNotifier>();
  QObject::connect(&screens_->tracker(), &TrackerView::batteryAlert, notifier_.get(), &DesktopNotifier::notify);
  // The real device's charger level in the desktop's battery menu, while it is connected.
  if (options_.simulate) return;
  batteryProvider_ = std::make_unique<BatteryProvider>();
  QObject::connect(batteryProvider_.get(), &BatteryProvider::managerFoundMissing, [this] {
    link_->appendLog(LogLine::Kind::info,
                     "The desktop's battery menu needs BlueZ's experimental interfaces: set Experimental = true "
                     "in /etc/bluetooth/main.conf and restart bluetooth");
    screens_->desktop().setBatteryMenuUnavailable(true);
  });
  // Turned on since (bluetoothd restarted with them): the note goes.
  QObject::connect(batteryProvider_.get(), &BatteryProvider::managerFound,
                   [this] { screens_->desktop().setBatteryMenuUnavailable(false); });
  batteryObserver_ = link_->observe([this](Property p) {
    if (p != Property::state && p != Property::chargerBattery) return;
    const auto id = link_->savedPeripheralID();
    const bool ready = link_->state() == ConnState::ready;
    batteryProvider_->update(ready && id ? addressInIdentifier(*id) : std::nullopt,
                             ready ? link_->chargerBattery() : std::nullopt);
  });
#endif
}

int Application::run() {
  int status = 0;
  if (!claimSession(status)) return status;
  if (options_.tourDir) tourAnimations_ = Tour::holdStill(scheduler_);
  makeLink();
  host_ = std::make_unique<WindowHost>(*screens_);
  attachMeasurementHooks(*host_);
  // Started in the tray, the screens are not even loaded: the app holds only the link, the tray,
  // notifications and the battery menu until the window is asked for.
  if (!options_.hidden && !host_->create()) return 1;
  attachDesktop();
  const bool inTray = tray_ && tray_->shown();
  if (options_.hidden && !inTray && !host_->create()) {
    shutDown();  // the bus service and the battery menu let go of the link before it goes
    return 1;
  }
  if (options_.tourDir) {
    Tour::seedHistory(*history_, simCentral_->deviceId().text(), simCentral_->device().state.sticks,
                      ScreenClock::now());
    history_->flush(std::chrono::seconds(10));  // on disk before the first picture
    screens_->history().sampleStored();
    tour_ = std::make_unique<Tour>(*host_->window(), *screens_, *simCentral_, *options_.tourDir);
    tour_->start();
  }
  status = QGuiApplication::exec();
  shutDown();
  return status;
}

void Application::shutDown() {
  // Nothing makes or keeps the window any more: closing it as it goes is not a trip to the tray.
  host_->setReleaseOnClose({});
#if defined(Q_OS_LINUX)
  instance_->setActivate({});
  batteryObserver_.reset();
  // Before the link goes: what callers started ends (a vibration is stopped), and the bus
  // service lets go of the link.
  instance_->shutDown();
  if (instance_->running()) {
    // A vibration whose start is still on its way is stopped only once it has started.
    QEventLoop settle;
    QObject::connect(instance_.get(), &AppInstance::finished, &settle, &QEventLoop::quit);
    QTimer::singleShot(2000, &settle, &QEventLoop::quit);
    settle.exec();
  }
  instance_->setLink(nullptr);
#endif
  // A device left vibrating would go on until its own automatic stop.
  if (link_->vibrating() && link_->state() == ConnState::ready) {
    auto stopped = link_->launch(link_->stopVibration());
    QEventLoop settle;
    QTimer limit;
    QObject::connect(&limit, &QTimer::timeout, &settle, &QEventLoop::quit);
    Subscription watching = link_->observe([&](Property p) {
      if (p == Property::vibrating || p == Property::state || p == Property::busy) settle.quit();
    });
    limit.start(1000);
    while (!stopped.done() && limit.isActive()) settle.exec();
    watching.reset();
  }
}

}  // namespace corvane
