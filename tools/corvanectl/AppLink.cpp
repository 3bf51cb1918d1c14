#include "AppLink.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSocketNotifier>
#include <QTimer>
#include <exception>
#include <filesystem>

#include "Btsnoop.h"
#include "Bytes.h"
#include "DeviceAddress.h"
#include "IQOSManager.h"
#include "StopSignals.h"
#include "TerminalText.h"
#include "app1_proxy.h"

namespace corvanectl {

namespace {
const QString kService = QStringLiteral("org.corvane.corvane");
const QString kPath = QStringLiteral("/org/corvane/corvane");
constexpr int kReadTimeoutMs = 100000;  // the app may be connecting and reading: its own limits are 90 s

// QtDBus needs an application object. It lives as long as the process and is never destroyed:
// destroying it among the exit handlers, after Qt's own globals, crashes.
void ensureApplication() {
  static int argc = 1;
  static char name[] = "corvanectl";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

// Is there a session bus to ask? Asking for one that is not there makes libdbus start a bus
// daemon of its own (X11 autolaunch), which then stays behind.
bool sessionBusExists() {
  if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  return !runtime.isEmpty() && QFileInfo(runtime + QStringLiteral("/bus")).exists();
}

OrgCorvaneCorvaneApp1Interface& proxy() {
  ensureApplication();
  static OrgCorvaneCorvaneApp1Interface app(kService, kPath, QDBusConnection::sessionBus());
  return app;
}

CliError invalidAnswer(const char* what) {
  return CliError(kDeviceFailed, std::string("the Corvane app gave an answer that is not valid (") + what + ")");
}

// A failed call as the tool's error: the app's words, escaped, under the contract's statuses.
template <typename Reply>
void check(const Reply& reply, const char* method) {
  if (!reply.isError()) return;
  const QDBusError error = reply.error();
  const std::string text = terminalSafe(error.message().left(500).toStdString());
  const QString name = error.name();
  if (name == QLatin1String("org.corvane.corvane.Error.NotReady"))
    throw CliError(kNoDevice, "the Corvane app is running but " + text);
  if (name == QLatin1String("org.corvane.corvane.Error.BadInput")) throw usageError(text);
  if (name == QLatin1String("org.corvane.corvane.Error.Failed")) throw CliError(kDeviceFailed, text);
  if (error.type() == QDBusError::NoReply || error.type() == QDBusError::Timeout)
    throw CliError(kDeviceFailed, std::string("the Corvane app did not answer (") + method + ")");
  if (error.type() == QDBusError::ServiceUnknown) throw CliError(kDeviceFailed, "the Corvane app has quit");
  throw CliError(kDeviceFailed, "the Corvane app: " + text);
}

// Ctrl-C or SIGTERM ends a wait on the app at once.
std::unique_ptr<QSocketNotifier> endOnStopSignal(QEventLoop& loop) {
  if (stopFd() < 0) return nullptr;
  auto wake = std::make_unique<QSocketNotifier>(stopFd(), QSocketNotifier::Read);
  QObject::connect(wake.get(), &QSocketNotifier::activated, &loop, [&loop] {
    drainStopFd();
    loop.quit();
  });
  return wake;
}

bool validJsonValue(const QString& json) {
  QJsonParseError error;
  QJsonDocument::fromJson(QStringLiteral("[%1]").arg(json).toUtf8(), &error);
  return error.error == QJsonParseError::NoError;
}

bool knownProperty(const QString& name) {
  for (int i = 0; i < corvane::kPropertyCount; ++i)
    if (name.toStdString() == corvane::propertyName(corvane::Property(i))) return true;
  return false;
}
}  // namespace

bool appRunning() {
  if (!sessionBusExists()) return false;
  ensureApplication();
  QDBusConnection bus = QDBusConnection::sessionBus();
  return bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(kService).value();
}

namespace {
// Whether the tool's --config names the file the app runs with (the same file through any links).
bool theAppsPreferences(const std::string& file) {
  auto reply = proxy().PreferencesFile();
  reply.waitForFinished();
  if (reply.isError() || reply.value().isEmpty()) return false;  // an app that does not say
  const std::filesystem::path theirs = reply.value().toStdString();
  std::error_code ec;
  if (std::filesystem::exists(file, ec) && std::filesystem::exists(theirs, ec))
    return std::filesystem::equivalent(file, theirs, ec);
  return std::filesystem::weakly_canonical(file, ec) == std::filesystem::weakly_canonical(theirs, ec);
}
}  // namespace

void refuseWhatTheAppCannotDo(const GlobalOptions& g) {
  if (g.config && !theAppsPreferences(*g.config))
    throw usageError(
        "the Corvane app is running and owns the device with its own preferences; "
        "--config naming another file is not offered through it: leave it out, or quit the app first");
  if (g.history)
    throw usageError(
        "the Corvane app is running and keeps the device's history in its own; "
        "--history is not offered through it: leave it out, or quit the app first");
  if (!g.device) return;
  std::optional<corvane::Uuid> wanted;
  if (auto address = corvane::parseAddress(*g.device))
    wanted = corvane::identifierForAddress(*address);
  else
    wanted = corvane::Uuid::parse(*g.device);
  auto reply = proxy().Device();
  reply.waitForFinished();
  check(reply, "Device");
  const auto current = corvane::Uuid::parse(reply.value().toStdString());
  if (!wanted || !current || *wanted != *current)
    throw usageError("the Corvane app is running and owns " +
                     (current ? "device " + current->text() : std::string("no device")) +
                     "; --device naming another is not offered through it: pick it in the app, or quit the app first");
}

std::string appStatus(bool json) {
  proxy().setTimeout(kReadTimeoutMs);
  auto reply = proxy().Status(json);
  reply.waitForFinished();
  check(reply, "Status");
  const QString text = reply.value();
  if (json) {
    QJsonParseError error;
    if (!QJsonDocument::fromJson(text.toUtf8(), &error).isObject()) throw invalidAnswer("status is not a JSON object");
    return QJsonDocument::fromJson(text.toUtf8()).toJson(QJsonDocument::Compact).toStdString() + "\n";
  }
  // Line by line, each "<property>: <value>" and escaped.
  std::string out;
  for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    if (!knownProperty(line.section(QStringLiteral(": "), 0, 0)) || !line.contains(QStringLiteral(": ")))
      throw invalidAnswer("status line");
    out += terminalSafe(line.toStdString()) + "\n";
  }
  if (out.empty()) throw invalidAnswer("empty status");
  return out;
}

std::pair<std::string, std::string> appSet(const std::string& word, const std::string& value) {
  proxy().setTimeout(kReadTimeoutMs);
  auto reply = proxy().Set(QString::fromStdString(word), QString::fromStdString(value));
  reply.waitForFinished();
  check(reply, "Set");
  const QString name = reply.argumentAt<0>(), json = reply.argumentAt<1>();
  if (!knownProperty(name)) throw invalidAnswer("unknown property");
  if (!validJsonValue(json)) throw invalidAnswer("value is not JSON");
  return {name.toStdString(), json.toStdString()};
}

std::string appLog() {
  proxy().setTimeout(kReadTimeoutMs);
  auto reply = proxy().Log();
  reply.waitForFinished();
  check(reply, "Log");
  return reply.value().toStdString();
}

void appVibrate(int seconds) {
  // Interrupted, the tool leaves the bus, and the app stops the vibration for it.
  proxy().setTimeout((seconds + 15) * 1000);
  auto reply = proxy().Vibrate(seconds);
  QDBusPendingCallWatcher watcher(reply);
  QEventLoop loop;
  QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
  const auto wake = endOnStopSignal(loop);
  if (!reply.isFinished() && !stopRequested()) loop.exec();
  if (stopRequested()) throw CliError(128 + stopSignal(), stopSignal() == SIGTERM ? "terminated" : "interrupted");
  check(reply, "Vibrate");
}

std::vector<std::string> appSend(const std::string& hex) {
  proxy().setTimeout(kReadTimeoutMs);
  auto reply = proxy().Send(QString::fromStdString(hex));
  reply.waitForFinished();
  check(reply, "Send");
  std::vector<std::string> answers;
  for (const QString& answer : reply.value()) {
    const auto frame = corvane::parseHex(answer.toStdString());
    if (!frame) throw invalidAnswer("an answer is not a frame");
    answers.push_back(corvane::hexString(*frame));
  }
  return answers;
}

void appForget() {
  auto reply = proxy().Forget();
  reply.waitForFinished();
  check(reply, "Forget");
}

namespace {
// The app's signals, checked before they are handed on.
class Listener final : public QObject {
 public:
  Listener(OrgCorvaneCorvaneApp1Interface& app, const AppWatchHandlers& h) : h_(h) {
    connect(&app, &OrgCorvaneCorvaneApp1Interface::PropertyChanged, this,
            [this](const QString& name, const QString& json) {
              if (knownProperty(name) && validJsonValue(json)) h_.property(name.toStdString(), json.toStdString());
            });
    connect(&app, &OrgCorvaneCorvaneApp1Interface::LogAppended, this,
            [this](qlonglong ms, const QString& symbol, const QString& text) {
              static const QStringList kSymbols = {QStringLiteral("TX"), QStringLiteral("RX"), QStringLiteral("--"),
                                                   QStringLiteral("!!")};
              if (kSymbols.contains(symbol)) h_.log(ms, symbol.toStdString(), text.toStdString());
            });
  }

 private:
  const AppWatchHandlers& h_;
};
}  // namespace

// A loop that also ends when the app leaves the bus, and says whether it did.
struct UntilAppQuits {
  QEventLoop loop;
  bool appQuit = false;
  QDBusServiceWatcher gone{kService, QDBusConnection::sessionBus(), QDBusServiceWatcher::WatchForUnregistration};
  UntilAppQuits() {
    QObject::connect(&gone, &QDBusServiceWatcher::serviceUnregistered, &loop, [this] {
      appQuit = true;
      loop.quit();
    });
  }
};

void appCapture(std::optional<long long> seconds, std::chrono::milliseconds every,
                const std::function<void(const std::vector<std::uint8_t>& part)>& append) {
  auto& app = proxy();
  app.setTimeout(kReadTimeoutMs);
  auto started = app.StartCapture();
  started.waitForFinished();
  check(started, "StartCapture");
  // Each part is checked as any answer from the bus, before it is written anywhere: the first
  // begins a BTSnoop file, each later one holds whole records of it.
  std::vector<std::uint8_t> header;
  const auto fetch = [&](bool last) {
    auto reply = app.TakeCapture(last);
    reply.waitForFinished();
    check(reply, "TakeCapture");
    const QByteArray part = reply.argumentAt<0>();
    const uint lost = reply.argumentAt<1>();
    std::vector<std::uint8_t> bytes(part.begin(), part.end());
    if (!bytes.empty()) {
      std::vector<std::uint8_t> file = header;
      file.insert(file.end(), bytes.begin(), bytes.end());
      if (file.size() < 16 || !corvane::btsnoop::scan(file, [](corvane::btsnoop::Packet&&) {}))
        throw invalidAnswer("capture");
      if (header.empty()) header.assign(file.begin(), file.begin() + 16);
    }
    append(bytes);
    if (lost)
      throw CliError(kDeviceFailed, "the Corvane app ended the capture: " + std::to_string(lost) +
                                        " operations came while it waited for them to be fetched, more than it keeps "
                                        "(the file holds what came before)");
  };
  UntilAppQuits waiting;
  QEventLoop& loop = waiting.loop;
  // Fetched at every interval, and the deadline looked at then (a timer's interval is an int of
  // milliseconds, and --seconds may be days).
  QDeadlineTimer deadline =
      seconds ? QDeadlineTimer(std::chrono::seconds(*seconds)) : QDeadlineTimer(QDeadlineTimer::Forever);
  const qint64 interval = every.count();
  const auto next = [&] { return int(seconds ? std::min<qint64>(deadline.remainingTime(), interval) : interval); };
  QTimer tick;
  std::exception_ptr failed;  // carried out of the event loop, which exceptions must not cross
  QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
    if (deadline.hasExpired()) return loop.quit();
    try {
      fetch(false);
    } catch (...) {
      failed = std::current_exception();
      return loop.quit();
    }
    tick.start(next());
  });
  tick.start(next());
  const auto wake = endOnStopSignal(loop);
  if (!stopRequested()) loop.exec();
  if (failed) std::rethrow_exception(failed);
  if (waiting.appQuit)
    throw CliError(kDeviceFailed, !header.empty()
                                      ? "the Corvane app has quit; the capture ends with it (the file holds "
                                        "what came before its last " +
                                            std::to_string(interval / 1000) + " seconds)"
                                      : "the Corvane app has quit; the capture ends with it, nothing written");
  holdStopSignals();  // the last of it is fetched and written whole
  fetch(true);
}

void appWatch(const AppWatchHandlers& handlers) {
  auto& app = proxy();
  app.setTimeout(kReadTimeoutMs);
  // Listening first, so nothing falls between the snapshot and the first change.
  Listener listener(app, handlers);
  UntilAppQuits waiting;
  QEventLoop& loop = waiting.loop;
  auto reply = app.Watch();
  reply.waitForFinished();
  check(reply, "Watch");
  const QStringList snapshot = reply.value();
  std::vector<std::pair<std::string, std::string>> properties;
  for (int i = 0; i + 1 < snapshot.size(); i += 2) {
    if (!knownProperty(snapshot[i]) || !validJsonValue(snapshot[i + 1])) throw invalidAnswer("watch snapshot");
    properties.emplace_back(snapshot[i].toStdString(), snapshot[i + 1].toStdString());
  }
  handlers.snapshot(properties);
  const auto wake = endOnStopSignal(loop);
  if (!stopRequested()) loop.exec();
  if (waiting.appQuit && !stopRequested())
    throw CliError(kDeviceFailed, "the Corvane app has quit; the watch ends with it");
}

}  // namespace corvanectl
