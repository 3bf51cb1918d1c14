#pragma once
// One app per session for the real device: BlueZ shares one connection among its clients and any
// client's Disconnect drops it for all, so two apps, or the app and corvanectl, must not each run
// a link. The first run owns "org.corvane.corvane" on the session bus; a later run asks it to show
// its window and ends; corvanectl asks it for the status and for changes instead of connecting.
#include <QDBusContext>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QWindow>
#include <functional>

namespace corvane {

class IQOSManager;

class AppInstance final : public QObject, protected QDBusContext {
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
  // The link the tool's commands use; its changes and log lines go out as the signals below.
  void setLink(IQOSManager* link);
  ~AppInstance() override;

 public slots:
  // Brings the window forward (shown, not minimised, raised and focused).
  Q_SCRIPTABLE void Activate();
  // `corvanectl status` from the app's link: the text or JSON it prints. Fails with
  // org.corvane.corvane.Error.NotReady while the link is not ready or still reading.
  Q_SCRIPTABLE QString Status(bool json);
  // `corvanectl set <word> <value>` through the app's link, as the settings screen does it; the
  // answer is the property's name and its value as JSON once the device has answered.
  Q_SCRIPTABLE QString Set(const QString& word, const QString& value);
  // `corvanectl watch`: the caller is sent PropertyChanged and LogAppended from now on (until it
  // leaves the bus), and gets every property (but log and found) as name, JSON value, … in order.
  Q_SCRIPTABLE QStringList Watch();
  // `corvanectl log`: the event log as the export writes it.
  Q_SCRIPTABLE QString Log();
  // `corvanectl vibrate`: vibrates for that long, then stops; answered once stopped.
  Q_SCRIPTABLE void Vibrate(int seconds);
  // `corvanectl send`: one hand-typed frame; the answers heard in the 2.5 s after it, one a line.
  Q_SCRIPTABLE QString Send(const QString& hex);

 private:
  bool linkReady() const;
  void emitSignal(const QString& name, const QVariantList& args);
  // Calls `step` every 20 ms until it returns true (the answer to a delayed D-Bus call).
  void repeatUntil(std::function<bool()> step);

  QPointer<QWindow> window_;
  IQOSManager* link_ = nullptr;
  int observer_ = 0;
  QSet<QString> watchers_;  // bus names of running `corvanectl watch`es: signals only while any
};

}  // namespace corvane
