#pragma once
// One app per session for the real device: BlueZ shares one connection among its clients and any
// client's Disconnect drops it for all, so two apps, or the app and corvanectl, must not each run
// a link. The first run owns "org.corvane.corvane" on the session bus; a later run asks it to show
// its window and ends; corvanectl asks it for what it would otherwise connect for. The interface
// is described in dbus/org.corvane.corvane.App1.xml; each method runs the same live command as the
// tool does on its own link, and answers when that command ends (no polling).
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "Capture.h"
#include "LinkTypes.h"
#include "Subscription.h"
#include "Task.h"

class QDBusServiceWatcher;

namespace corvane {

class IQOSManager;
namespace live {
struct Outcome;
}

class AppInstance final : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.corvane.corvane.App1")
 public:
  static constexpr const char* kServiceName = "org.corvane.corvane";
  static constexpr const char* kObjectPath = "/org/corvane/corvane";

  enum class Claim {
    mine,       // this process owns the name now (or there is no session bus): go on
    forwarded,  // another instance runs (and, if asked, has brought its window forward): end
    stuck,      // another instance holds the name but did not answer: end, and say so
  };
  using QObject::QObject;
  // Takes the session's name, or asks the instance that has it to show its window (or, for a
  // start in the tray, only whether it answers).
  Claim claim(bool bringForward = true);
  // How Activate brings the window forward (making it again if it was released to the tray).
  void setActivate(std::function<void()> activate) { activate_ = std::move(activate); }
  // The link the tool's commands use; its changes and log lines go out as the signals. Setting
  // none lets go of the one before (before it is destroyed).
  void setLink(IQOSManager* link);
  // Ends what callers started (a vibration is stopped) before the app quits; while any of it
  // still runs, `running()` holds, and `finished` is signalled when the last of it ends.
  void shutDown();
  bool running() const { return running_ > 0; }
  ~AppInstance() override;

  // How many captures the app keeps for callers at once, and how much of what came each holds
  // until its caller takes it (records counted as they lie in memory). A caller takes its capture
  // every few seconds: a megabyte is minutes of a busy link.
  struct CaptureLimits {
    int captures = 8;
    std::size_t kept = std::size_t(1) << 20;
  };
  void setCaptureLimits(CaptureLimits limits) { limits_ = limits; }
  // The preferences file the app runs with, told to callers.
  void setPreferencesFile(const QString& file) { preferencesFile_ = file; }
  // The captures kept now.
  int captures() const { return int(captures_.size()); }

 signals:
  void finished();

 public slots:
  Q_SCRIPTABLE void Activate();
  Q_SCRIPTABLE QString Device();
  Q_SCRIPTABLE QString PreferencesFile() { return preferencesFile_; }
  Q_SCRIPTABLE QString Status(bool json);
  Q_SCRIPTABLE QString Set(const QString& word, const QString& value, QString& json);
  Q_SCRIPTABLE void Vibrate(int seconds);
  Q_SCRIPTABLE QStringList Send(const QString& hex);
  Q_SCRIPTABLE QString Log();
  Q_SCRIPTABLE void StartCapture();
  Q_SCRIPTABLE QByteArray TakeCapture(bool last, uint& lost);
  Q_SCRIPTABLE void Forget();
  Q_SCRIPTABLE QStringList Watch();

 private:
  // A token cancelled when the caller of the call being dispatched leaves the bus, or the app quits.
  CancelToken callerToken();
  // Runs a caller's command on the link, counted until `then` has answered it.
  template <typename T, typename F>
  void start(Task<T> task, F then);
  // Answers a delayed call with the outcome's error; false when the outcome is a success.
  bool replyFailure(const QDBusMessage& call, const live::Outcome& outcome);
  void reply(const QDBusMessage& answer);
  // Status waits for a link on its way; the commands that act need it ready. Each answers the
  // call with why not, and is then true.
  bool refuseUnlessConnected();
  bool refuseUnlessReady();
  // Answers "the app is quitting" once the app has begun to quit; true then.
  bool refuseWhileQuitting();
  // Answers why a text argument is refused when it is longer than any the app takes; true then.
  bool refuseLongText(const QString& text);
  void endCapture(const QString& caller);
  void emitSignal(const QString& name, const QVariantList& args);

  std::function<void()> activate_;
  IQOSManager* link_ = nullptr;
  QString preferencesFile_;
  Subscription observer_;
  QSet<QString> watchers_;  // bus names of running `corvanectl watch`es: signals only while any
  // A running `corvanectl capture`: what went over the air and its caller has not taken yet, and
  // the file it is taking, begun once the link was ready.
  struct KeptCapture {
    std::vector<AirRecord> records;
    std::size_t bytes = 0;
    unsigned lost = 0;  // records not kept since it was full: it ends at its next take
    std::optional<capture::Stream> file;
    QDBusServiceWatcher* gone = nullptr;
  };
  std::map<QString, KeptCapture> captures_;  // by the caller's bus name
  CaptureLimits limits_;
  Subscription listener_;
  std::vector<CancelToken> callers_;  // of the calls still running
  int running_ = 0;                   // callers' commands not yet answered
  bool quitting_ = false;
};

}  // namespace corvane
