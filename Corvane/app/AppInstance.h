#pragma once
// One app per session for the real device: BlueZ shares one connection among its clients and any
// client's Disconnect drops it for all, so two apps must not each run the link. The first run owns
// "org.corvane.corvane" on the session bus; a later run asks it to show its window and ends.
#include <QObject>
#include <QPointer>
#include <QWindow>

namespace corvane {

class AppInstance final : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.corvane.corvane.App1")
 public:
  static constexpr const char* kServiceName = "org.corvane.corvane";
  static constexpr const char* kObjectPath = "/org/corvane/corvane";

  using QObject::QObject;
  // Claims the session's name. False when this process may go on (it owns the name now, or there
  // is no session bus); true when another instance runs and has been asked to come forward.
  bool anotherRuns();
  void setWindow(QWindow* window) { window_ = window; }

 public slots:
  // Brings the window forward (shown, not minimised, raised and focused).
  Q_SCRIPTABLE void Activate();

 private:
  QPointer<QWindow> window_;
};

}  // namespace corvane
