// The app's bus service on a private session bus (run under dbus-run-session), its link on the
// simulated device: the captures it keeps for callers are few and bounded, and go when their
// callers do; a text or frame longer than it takes is refused before anything is made of it.
// Waits are for what the bus delivers, bounded only against a hang.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <functional>
#include <memory>

#include "AppInstance.h"
#include "Capture.h"
#include "SimHarness.h"

using namespace corvane;
using namespace corvane::testing;
using namespace std::chrono_literals;

namespace {

const QString kNotReady = QStringLiteral("org.corvane.corvane.Error.NotReady");
const QString kFailed = QStringLiteral("org.corvane.corvane.Error.Failed");
const QString kBadInput = QStringLiteral("org.corvane.corvane.Error.BadInput");

void ensureApplication() {
  static int argc = 1;
  static char name[] = "app_bus_tests";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

// Runs Qt's events until `done` holds (false after a minute: a hang).
bool until(const std::function<bool()>& done) {
  const QDeadlineTimer hang(60'000);
  while (!done() && !hang.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  return done();
}

// Another program on the bus: a connection of its own, with its own unique name.
class Caller {
 public:
  Caller() : name_(QStringLiteral("caller-%1").arg(++count_)) {
    ensureApplication();
    bus_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name_));
  }
  ~Caller() { leave(); }
  Caller(const Caller&) = delete;
  Caller& operator=(const Caller&) = delete;

  QDBusMessage call(const QString& method, const QVariantList& args = {}) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(QString::fromLatin1(AppInstance::kServiceName),
                                       QString::fromLatin1(AppInstance::kObjectPath), kInterface, method);
    message.setArguments(args);
    QDBusPendingCall pending = bus_->asyncCall(message, 120'000);
    until([&] { return pending.isFinished(); });
    return pending.reply();
  }
  // The part of its capture it takes, and how many operations were lost.
  std::pair<Bytes, uint> take(bool last) {
    const QDBusMessage reply = call(QStringLiteral("TakeCapture"), {last});
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    if (reply.arguments().size() != 2) return {};
    const QByteArray part = reply.arguments()[0].toByteArray();
    return {Bytes(part.begin(), part.end()), reply.arguments()[1].toUInt()};
  }
  void leave() {
    if (!bus_) return;
    bus_.reset();
    QDBusConnection::disconnectFromBus(name_);
  }

 private:
  static inline const QString kInterface = QStringLiteral("org.corvane.corvane.App1");
  static inline int count_ = 0;
  QString name_;
  std::unique_ptr<QDBusConnection> bus_;
};

bool refused(const QDBusMessage& reply, const QString& error) {
  return reply.type() == QDBusMessage::ErrorMessage && reply.errorName() == error;
}

// The app's service over a link that is ready on the simulated device.
class AppBus : public ::testing::Test {
 protected:
  AppBus() {
    ensureApplication();
    h.scanAndConnect();
    EXPECT_EQ(app.claim(), AppInstance::Claim::mine);
    app.setLink(h.link.get());
  }
  ~AppBus() override {
    app.setLink(nullptr);
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(QString::fromLatin1(AppInstance::kObjectPath));
    bus.unregisterService(QString::fromLatin1(AppInstance::kServiceName));
  }
  // A frame sent by hand on the link, and the moments after it, when its answer comes.
  void sendFrame() {
    ASSERT_TRUE(h.run(h.link->sendFrame("00 C0 02 23 C3")).ok());
    h.loop.runUntil([] { return false; }, 1s);
  }

  SimHarness h;
  AppInstance app;
};

std::vector<std::string> framesIn(const Bytes& file) {
  const auto read = capture::read(file);
  if (!read) return {"unreadable: " + read.error().description};
  std::vector<std::string> out;
  for (const auto& e : read.value().exchanges) out.push_back(hexString(e.frame));
  return out;
}

}  // namespace

TEST_F(AppBus, TheNinthCaptureIsRefusedAndACallerThatLeavesFreesItsPlace) {
  std::vector<std::unique_ptr<Caller>> callers;
  for (int i = 0; i < 8; ++i) {
    callers.push_back(std::make_unique<Caller>());
    const QDBusMessage reply = callers.back()->call(QStringLiteral("StartCapture"));
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << i << ": " << reply.errorMessage().toStdString();
  }
  sendFrame();  // kept for each of them
  Caller ninth;
  const QDBusMessage reply = ninth.call(QStringLiteral("StartCapture"));
  EXPECT_TRUE(refused(reply, kFailed)) << reply.errorName().toStdString();
  EXPECT_EQ(reply.errorMessage().toStdString(),
            "the Corvane app already runs 8 captures, the most it keeps at once: end one of them first");
  // Asked again by a caller that has one, it keeps its one.
  EXPECT_EQ(callers[0]->call(QStringLiteral("StartCapture")).type(), QDBusMessage::ReplyMessage);
  ASSERT_EQ(app.captures(), 8);

  // One leaves without taking what was kept for it: that goes, and its place is free.
  callers[3]->leave();
  ASSERT_TRUE(until([&] { return app.captures() == 7; }));
  EXPECT_EQ(ninth.call(QStringLiteral("StartCapture")).type(), QDBusMessage::ReplyMessage);
  EXPECT_EQ(app.captures(), 8);
  // The others still have theirs, with the frame.
  EXPECT_EQ(framesIn(callers[0]->take(true).first), std::vector<std::string>{"00 C0 02 23 C3"});
  EXPECT_EQ(app.captures(), 7);
}

TEST_F(AppBus, ACaptureIsTakenInPartsThatMakeOneFileAndEndsWithTheLast) {
  Caller c;
  ASSERT_EQ(c.call(QStringLiteral("StartCapture")).type(), QDBusMessage::ReplyMessage);
  sendFrame();
  const auto [first, lostFirst] = c.take(false);
  EXPECT_EQ(lostFirst, 0u);
  EXPECT_EQ(framesIn(first), std::vector<std::string>{"00 C0 02 23 C3"});
  // Taken, it is no longer kept: the next part holds only what came since.
  EXPECT_EQ(c.take(false).first, Bytes{});
  sendFrame();
  const auto [second, lostSecond] = c.take(false);
  EXPECT_EQ(lostSecond, 0u);
  ASSERT_FALSE(second.empty());
  // The file begins with the first part; the later ones are its records.
  EXPECT_EQ(std::string(first.begin(), first.begin() + 7), "btsnoop");
  EXPECT_NE(std::string(second.begin(), second.begin() + 7), "btsnoop");
  Bytes file = first;
  file.insert(file.end(), second.begin(), second.end());
  const auto last = c.take(true).first;
  file.insert(file.end(), last.begin(), last.end());
  EXPECT_EQ(framesIn(file), (std::vector<std::string>{"00 C0 02 23 C3", "00 C0 02 23 C3"}));
  // The last take ended it.
  EXPECT_EQ(app.captures(), 0);
  EXPECT_TRUE(refused(c.call(QStringLiteral("TakeCapture"), {false}), kNotReady));
}

TEST_F(AppBus, ACaptureThatOutgrowsWhatTheAppKeepsEndsWithWhatCameBeforeAndCountsTheRest) {
  app.setCaptureLimits({8, 4096});
  Caller c;
  ASSERT_EQ(c.call(QStringLiteral("StartCapture")).type(), QDBusMessage::ReplyMessage);
  std::size_t records = 0;
  Subscription counting = h.link->listen([&](const LinkEvent& e) { records += e.kind == LinkEvent::Kind::air; });
  for (int i = 0; i < 30; ++i) sendFrame();
  counting.reset();
  const auto [part, lost] = c.take(false);
  // Whole up to where it stopped keeping: a file with the first frames, none after a gap.
  const auto frames = framesIn(part);
  EXPECT_GT(frames.size(), 0u);
  EXPECT_LT(frames.size(), 30u);
  EXPECT_EQ(frames, std::vector<std::string>(frames.size(), "00 C0 02 23 C3"));
  // Each record kept counts at least its own size: the rest were lost, and counted.
  EXPECT_GE(lost, records - 4096 / sizeof(AirRecord));
  EXPECT_LT(lost, records);
  EXPECT_EQ(app.captures(), 0);  // ended
}

TEST_F(AppBus, ArgumentsLongerThanTheAppTakesAreRefusedBeforeAnythingIsMadeOfThem) {
  app.setLink(nullptr);  // what is taken is then refused for want of a device, and nothing is sent
  const auto frameOf = [](int bytes) {
    QString text;
    for (int i = 0; i < bytes; ++i) text += QStringLiteral("00 ");
    return text.trimmed();
  };
  const QString tooLong = QStringLiteral("a text argument holds at most 4096 bytes");
  struct Row {
    const char* name;
    QString method;
    QVariantList args;
    QString error;
    QString message;  // how it begins
  } rows[] = {
      {"a frame of 512 bytes", QStringLiteral("Send"), {frameOf(512)}, kNotReady, QString()},
      {"a frame of 513 bytes",
       QStringLiteral("Send"),
       {frameOf(513)},
       kBadInput,
       QStringLiteral("a frame carries at most 512 bytes (one write), not 513")},
      {"a frame text of 4096 bytes",
       QStringLiteral("Send"),
       {QStringLiteral("00").leftJustified(4096)},
       kNotReady,
       QString()},
      {"a frame text of 4097 bytes",
       QStringLiteral("Send"),
       {QStringLiteral("00").leftJustified(4097)},
       kBadInput,
       tooLong},
      {"a text of 4096 bytes in 2048 characters",
       QStringLiteral("Send"),
       {QString(2048, QChar(0xE9))},
       kBadInput,
       QStringLiteral("Bad hex: ")},
      {"a text of 4098 bytes in 2049 characters",
       QStringLiteral("Send"),
       {QString(2049, QChar(0xE9))},
       kBadInput,
       tooLong},
      {"a frame of 15 MB", QStringLiteral("Send"), {QString(15 << 20, QLatin1Char('0'))}, kBadInput, tooLong},
      {"a setting",
       QStringLiteral("Set"),
       {QStringLiteral("brightness"), QStringLiteral("high")},
       kNotReady,
       QString()},
      {"a word of 4096 bytes",
       QStringLiteral("Set"),
       {QString(4096, QLatin1Char('w')), QStringLiteral("on")},
       kBadInput,
       QStringLiteral("unknown setting or value: ")},
      {"a word of 4097 bytes",
       QStringLiteral("Set"),
       {QString(4097, QLatin1Char('w')), QStringLiteral("on")},
       kBadInput,
       tooLong},
      {"a value of 5 MB",
       QStringLiteral("Set"),
       {QStringLiteral("brightness"), QString(5 << 20, QLatin1Char('v'))},
       kBadInput,
       tooLong},
  };
  Caller c;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const QDBusMessage reply = c.call(row.method, row.args);
    EXPECT_TRUE(refused(reply, row.error))
        << reply.errorName().toStdString() << ": " << reply.errorMessage().left(80).toStdString();
    EXPECT_EQ(reply.errorMessage().left(row.message.size()).toStdString(), row.message.toStdString());
  }
}

// Each call a tool makes subscribes to the link while it runs: ten thousand of them, and callers
// that come and go, leave the link's lists as they found them.
TEST_F(AppBus, TenThousandCallsLeaveTheLinkAsTheyFoundIt) {
  const std::size_t before = h.link->subscriptions();
  Caller c;
  for (int i = 0; i < 10'000; ++i) {
    const QDBusMessage reply = c.call(QStringLiteral("Status"), {false});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << i << ": " << reply.errorMessage().toStdString();
  }
  for (int i = 0; i < 100; ++i) {
    Caller passing;
    ASSERT_EQ(passing.call(QStringLiteral("Status"), {true}).type(), QDBusMessage::ReplyMessage);
  }
  EXPECT_EQ(h.link->subscriptions(), before);
}
