#pragma once
// The window and the QML engine behind it, made when they are to be shown. Closed to the tray,
// both are released (the screens' state lives in the link and the view models, not in QML), so an app
// that runs all day in the tray holds only the link, the tray, notifications and the battery
// provider; showing it again builds them anew, at the size it had and on the screens it showed.
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QSize>
#include <QStringList>
#include <functional>
#include <memory>

class QQmlApplicationEngine;

namespace corvane {

class ViewModels;

class WindowHost final : public QObject {
  Q_OBJECT
 public:
  explicit WindowHost(ViewModels& screens, QObject* parent = nullptr);
  ~WindowHost() override;

  // Makes the window if there is none (false when the screens could not be loaded).
  bool create();
  // Makes it if needed and brings it forward: shown, not minimised, raised and focused.
  void show();
  QQuickWindow* window() const { return window_; }
  // Whether closing the window releases it (the app goes on in the tray).
  void setReleaseOnClose(std::function<bool()> decide) { releaseOnClose_ = std::move(decide); }
  // The screens open above the dashboard, bottom first: the window's, or with none those the
  // next window will open.
  QStringList screenPath() const;

 signals:
  // A new window, for whoever attaches to it (measurement hooks).
  void windowCreated(QQuickWindow* window);

 private:
  void release();

  ViewModels& screens_;
  std::unique_ptr<QQmlApplicationEngine> engine_;
  QPointer<QQuickWindow> window_;
  std::function<bool()> releaseOnClose_;
  QSize releasedSize_;
  bool releasedMaximized_ = false;
  QStringList releasedPath_;
};

}  // namespace corvane
