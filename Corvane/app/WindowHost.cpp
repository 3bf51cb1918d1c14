#include "WindowHost.h"

#include <QCoreApplication>
#include <QQmlApplicationEngine>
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
    properties.insert(QStringLiteral("width"), releasedSize_.width());
    properties.insert(QStringLiteral("height"), releasedSize_.height());
  }
  engine_->setInitialProperties(properties);
  engine_->load(QUrl(QStringLiteral("qrc:/Corvane/Main.qml")));
  if (engine_->rootObjects().isEmpty()) {
    engine_.reset();
    return false;
  }
  window_ = qobject_cast<QQuickWindow*>(engine_->rootObjects().first());
  if (!releasedPath_.isEmpty())
    QMetaObject::invokeMethod(window_, "restoreScreens", Q_ARG(QVariant, QVariant(releasedPath_)));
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
  QMetaObject::invokeMethod(window_, "screenPath", Q_RETURN_ARG(QVariant, path));
  return path.toStringList();
}

void WindowHost::release() {
  releasedSize_ = window_ ? window_->size() : QSize();
  releasedPath_ = screenPath();
  engine_.reset();  // the window and every item with it
  // What the scene held goes back to the system, not only to the allocator.
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace corvane
