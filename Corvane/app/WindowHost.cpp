#include "WindowHost.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QScreen>
#include <QTimer>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "HeroPictures.h"
#include "ViewModels.h"

namespace corvane {

WindowHost::WindowHost(ViewModels& screens, QObject* parent) : QObject(parent), screens_(screens) {}

WindowHost::~WindowHost() = default;

bool WindowHost::create() {
  if (window_) return true;
  engine_ = std::make_unique<QQmlApplicationEngine>();
  addHeroPictures(*engine_);
  QVariantMap properties = screens_.initialProperties();
  if (releasedSize_.isValid()) {
    // Within the screen as it is now: a monitor may have gone while the app was in the tray.
    QSize size = releasedSize_;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) size = size.boundedTo(screen->availableSize());
    properties.insert(QStringLiteral("width"), size.width());
    properties.insert(QStringLiteral("height"), size.height());
  }
  engine_->setInitialProperties(properties);
  engine_->load(QUrl(QStringLiteral("qrc:/Corvane/Main.qml")));
  if (engine_->rootObjects().isEmpty()) {
    engine_.reset();
    return false;
  }
  window_ = qobject_cast<QQuickWindow*>(engine_->rootObjects().first());
  if (!releasedPath_.isEmpty() &&
      !QMetaObject::invokeMethod(window_, "restoreScreens", Q_ARG(QVariant, QVariant(releasedPath_))))
    qWarning("corvane: the window could not open its screens again");
  if (releasedMaximized_) window_->showMaximized();
  // Closed with the app going on in the tray: let go of the window once the close is done.
  // Its visibility, not visibleChanged: a window is still "windowed" when visibleChanged(false) comes.
  connect(window_, &QWindow::visibilityChanged, this, [this](QWindow::Visibility visibility) {
    if (visibility == QWindow::Hidden && releaseOnClose_ && releaseOnClose_())
      QTimer::singleShot(0, this, [this] {
        if (window_ && !window_->isVisible()) release();
      });
  });
  emit windowCreated(window_);
  return true;
}

void WindowHost::show() {
  if (!create()) return;
  if (window_->visibility() == QWindow::Minimized || !window_->isVisible()) window_->showNormal();
  window_->raise();
  window_->requestActivate();
}

QStringList WindowHost::screenPath() const {
  if (!window_) return releasedPath_;
  QVariant path;
  if (!QMetaObject::invokeMethod(window_, "screenPath", Q_RETURN_ARG(QVariant, path)))
    qWarning("corvane: the window does not tell its screens");
  return path.toStringList();
}

void WindowHost::release() {
  releasedSize_ = window_ ? window_->size() : QSize();
  releasedMaximized_ = window_ && (window_->windowStates() & Qt::WindowMaximized);
  releasedPath_ = screenPath();
  engine_.reset();  // the window and every item with it
  // What the scene held goes back to the system, not only to the allocator.
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace corvane
