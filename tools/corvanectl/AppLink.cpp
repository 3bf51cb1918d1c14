#include "AppLink.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QEventLoop>
#include <QTimer>

#include "Args.h"

namespace corvanectl {

namespace {
const QString kService = QStringLiteral("org.corvane.corvane");
const QString kPath = QStringLiteral("/org/corvane/corvane");
const QString kInterface = QStringLiteral("org.corvane.corvane.App1");

// QtDBus needs an application object. It lives as long as the process and is never destroyed:
// destroying it among the exit handlers, after Qt's own globals, crashes.
void ensureApplication() {
  static int argc = 1;
  static char name[] = "corvanectl";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

QDBusMessage ask(const QString& method, const QVariantList& args, int timeoutMs) {
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
  call.setArguments(args);
  const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, timeoutMs);
  if (reply.type() != QDBusMessage::ErrorMessage) return reply;
  const QString error = reply.errorName();
  const std::string text = reply.errorMessage().toStdString();
  if (error.endsWith(QLatin1String("NotReady"))) throw CliError(kNoDevice, "the Corvane app is running but " + text.substr(text.find("not ")));
  if (error.endsWith(QLatin1String("BadInput"))) throw usageError(text);
  if (error == QLatin1String("org.freedesktop.DBus.Error.NoReply"))
    throw CliError(kDeviceFailed, "the Corvane app did not answer (" + method.toStdString() + ")");
  throw CliError(kDeviceFailed, text);
}
}  // namespace

bool appRunning() {
  ensureApplication();
  QDBusConnection bus = QDBusConnection::sessionBus();
  return bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(kService).value();
}

std::string appStatus(bool json) {
  const QDBusMessage reply = ask(QStringLiteral("Status"), {json}, 5000);
  return reply.arguments().value(0).toString().toStdString();
}

std::pair<std::string, std::string> appSet(const std::string& word, const std::string& value) {
  // A change waits for the device's acknowledgement and read-back, like the screens.
  const QDBusMessage reply = ask(QStringLiteral("Set"), {QString::fromStdString(word), QString::fromStdString(value)}, 30000);
  const QString answer = reply.arguments().value(0).toString();
  const auto tab = answer.indexOf(QLatin1Char('\t'));
  return {answer.left(tab).toStdString(), answer.mid(tab + 1).toStdString()};
}

std::string appLog() { return ask(QStringLiteral("Log"), {}, 5000).arguments().value(0).toString().toStdString(); }

void appVibrate(int seconds) { ask(QStringLiteral("Vibrate"), {seconds}, (seconds + 15) * 1000); }

std::string appSend(const std::string& hex) {
  return ask(QStringLiteral("Send"), {QString::fromStdString(hex)}, 15000).arguments().value(0).toString().toStdString();
}

namespace {
// Receives the app's signals (QtDBus delivers them to named slots only).
class Listener final : public QObject {
  Q_OBJECT
 public:
  explicit Listener(const AppWatchHandlers& h) : h_(h) {}
 public slots:
  void propertyChanged(const QString& name, const QString& json) { h_.property(name.toStdString(), json.toStdString()); }
  void logAppended(qlonglong ms, const QString& symbol, const QString& text) {
    h_.log(ms, symbol.toStdString(), text.toStdString());
  }

 private:
  const AppWatchHandlers& h_;
};
}  // namespace

void appWatch(const AppWatchHandlers& handlers) {
  Listener listener(handlers);
  QDBusConnection bus = QDBusConnection::sessionBus();
  // Listening first, so nothing falls between the snapshot and the first change.
  bus.connect(kService, kPath, kInterface, QStringLiteral("PropertyChanged"), &listener, SLOT(propertyChanged(QString, QString)));
  bus.connect(kService, kPath, kInterface, QStringLiteral("LogAppended"), &listener,
              SLOT(logAppended(qlonglong, QString, QString)));
  const QStringList snapshot = ask(QStringLiteral("Watch"), {}, 5000).arguments().value(0).toStringList();
  std::vector<std::pair<std::string, std::string>> properties;
  for (int i = 0; i + 1 < snapshot.size(); i += 2) properties.emplace_back(snapshot[i].toStdString(), snapshot[i + 1].toStdString());
  handlers.snapshot(properties);
  QEventLoop loop;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    if (handlers.stop()) loop.quit();
  });
  check.start(50);
  loop.exec();
}

}  // namespace corvanectl

#include "AppLink.moc"
