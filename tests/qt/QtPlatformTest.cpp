/*
 * Runs the Qt scheduler and the QSettings-based preferences against a real event loop and real
 * files in temporary folders. Each test calls app() first, so that one QCoreApplication exists for
 * the whole process. Timers and posts run only while spin() turns the loop. Several preference
 * tests open the same file through both QSettingsPreferences and IniPreferences, since the two
 * must agree on its path, its contents and its lock.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include "IniPreferences.h"
#include "QSettingsPreferences.h"
#include "QtScheduler.h"

using namespace corvane;
using namespace std::chrono_literals;

namespace {
QCoreApplication& app() {
  // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so these are
  // static like the instance itself.
  static int argc = 1;
  static char name[] = "qt_platform_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication instance(argc, argv);
  return instance;
}
void spin(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}
}  // namespace

TEST(QtScheduler, PostsRunInOrderTimersByTimeAndCancelledOnesNever) {
  app();
  QtScheduler s;
  std::vector<int> order;
  // Registered out of order on purpose: the numbers pushed are the order expected at the end, so 4
  // is scheduled first and 1 nearly last.
  s.schedule(40ms, [&] { order.push_back(4); });
  auto cancelled = s.schedule(20ms, [&] { order.push_back(99); });
  s.schedule(10ms, [&] { order.push_back(3); });
  s.post([&] { order.push_back(1); });
  s.post([&] { order.push_back(2); });
  s.cancel(cancelled);
  const auto start = s.now();
  // The latest timer is due at 40 ms, which leaves 80 ms for a slow machine and for the cancelled
  // one to show itself if it still fired.
  spin(120);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_GE(s.now() - start, Duration(100ms));
  // Fired and cancelled timers must both leave the scheduler's count.
  EXPECT_EQ(s.activeTimers(), 0u);
}

TEST(QSettingsPreferences, TypesSurviveAndHandEditsReadAsWellAsTheyCan) {
  app();
  QTemporaryDir dir;
  const QString file = dir.filePath("Corvane.conf");
  {
    QSettingsPreferences p(file);
    p.setValue("autoReconnect", false);
    p.setValue("savedPeripheralID", std::string("6A1F3C2E-1111-4222-8333-944455556666"));
    p.setValue("lastRecordedPuffCount", std::int64_t{1234});
    p.setValue("lastPuffTimestamp", 1765900000.5);
  }
  // A second object does the reading, after the writing one is gone, so the types have to survive
  // the way through the file.
  QSettingsPreferences p(file);
  EXPECT_EQ(p.boolValue("autoReconnect"), false);
  EXPECT_EQ(p.stringValue("savedPeripheralID"), "6A1F3C2E-1111-4222-8333-944455556666");
  EXPECT_EQ(p.intValue("lastRecordedPuffCount"), 1234);
  EXPECT_EQ(p.doubleValue("lastPuffTimestamp"), 1765900000.5);
  p.remove("autoReconnect");
  // Here p is still open, so the removal must reach a new reader without waiting for p to be
  // destroyed.
  EXPECT_FALSE(QSettingsPreferences(file).value("autoReconnect"));

  QFile edited(dir.filePath("edited.conf"));
  ASSERT_TRUE(edited.open(QIODevice::WriteOnly));
  edited.write("[General]\nautoReconnect=yes\nlastRecordedPuffCount=-5\nselectedDeviceSkin=Breeze\n");
  edited.close();
  QSettingsPreferences q(edited.fileName());
  // Only the type is looked at here, not the sense: "yes" does not read as true, while -5 and the
  // wrongly capitalised skin come back as written for the caller to judge.
  EXPECT_FALSE(q.boolValue("autoReconnect"));
  EXPECT_EQ(q.intValue("lastRecordedPuffCount"), -5);
  EXPECT_EQ(q.stringValue("selectedDeviceSkin"), "Breeze");
}

TEST(QSettingsPreferences, TheAppAndTheToolShareTheUsersFile) {
  app();
  QTemporaryDir dir;
  const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
  // Both sides derive their default path from this variable, so the test stays out of the real
  // user's settings.
  qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
  {
    // This local hides the function app() inside the block, which is why the function is called
    // before it.
    QSettingsPreferences app;
    app.setValue("savedPeripheralID", std::string("6A1F3C2E-1111-4222-8333-944455556666"));
  }
  EXPECT_EQ(IniPreferences::defaultFile(), std::filesystem::path(dir.filePath("Corvane/Corvane.conf").toStdString()));
  EXPECT_EQ(IniPreferences(IniPreferences::defaultFile()).stringValue("savedPeripheralID"),
            "6A1F3C2E-1111-4222-8333-944455556666");
  // The variable belongs to the whole process, so the temporary folder must not stay set for later
  // tests. EXPECT goes on after a failure, so this line is still reached.
  qputenv("XDG_CONFIG_HOME", saved);
}

// The app (QSettings) and the tool write the same file at once: each keeps the other's key, and
// neither writes while the other holds the file's lock.
TEST(QSettingsPreferences, TheAppAndTheToolWritingTogetherLoseNothing) {
  app();
  QTemporaryDir dir;
  const QString file = dir.filePath("Corvane.conf");
  for (int round = 0; round < 20; ++round) {
    IniPreferences tool(file.toStdString());  // read first, as a running corvanectl has
    {
      QSettingsPreferences app(file);
      app.setValue("appKey" + std::to_string(round), std::string("from the app"));
    }
    // The tool opened the file before appKey was added. Writing back only what it had read then
    // would drop that key.
    tool.setValue("toolKey" + std::to_string(round), std::string("from the tool"));
    ASSERT_TRUE(tool.lastError().empty()) << tool.lastError();
  }
  QSettingsPreferences reread(file);
  IniPreferences tool(file.toStdString());
  for (int round = 0; round < 20; ++round) {
    EXPECT_EQ(reread.stringValue("appKey" + std::to_string(round)), "from the app") << round;
    EXPECT_EQ(tool.stringValue("toolKey" + std::to_string(round)), "from the tool") << round;
  }
  // Both objects are still open here, so the lock file has to go after each write, not when they
  // close.
  EXPECT_FALSE(QFile::exists(file + ".lock"));
}

// What one side writes, the other reads as the same value of the type it asks for: the text
// "123" and "true" stay texts to a text reader, a number stays a number.
TEST(QSettingsPreferences, TheAppAndTheToolReadEachOthersValuesAlike) {
  app();
  QTemporaryDir dir;
  const QString file = dir.filePath("Corvane.conf");
  {
    IniPreferences tool(file.toStdString());
    tool.setValue("toolText", std::string("123"));
    tool.setValue("toolFlagText", std::string("true"));
    tool.setValue("toolNumber", std::int64_t{42});
  }
  {
    QSettingsPreferences app(file);
    app.setValue("appText", std::string("123"));
    app.setValue("appFlag", true);
  }
  QSettingsPreferences app(file);
  IniPreferences tool(file.toStdString());
  // The casts give the list one element type; every check then runs through the shared Preferences
  // interface on both sides.
  for (const Preferences* side : {static_cast<const Preferences*>(&app), static_cast<const Preferences*>(&tool)}) {
    EXPECT_EQ(side->stringValue("toolText"), "123");
    EXPECT_EQ(side->stringValue("toolFlagText"), "true");
    EXPECT_EQ(side->stringValue("appText"), "123");
    EXPECT_EQ(side->intValue("toolNumber"), 42);
    // Written as text, yet readable as a number: the type asked for decides, not the type stored.
    EXPECT_EQ(side->intValue("appText"), 123);
    EXPECT_EQ(side->boolValue("appFlag"), true);
  }
}

// A preferences path the app cannot read as a file is said and left alone, never replaced.
TEST(QSettingsPreferences, AFileThatCannotBeReadIsNeverWrittenOver) {
  app();
  QTemporaryDir dir;
  const QString folder = dir.filePath("a-folder");
  ASSERT_TRUE(QDir().mkpath(folder));
  QSettingsPreferences prefs(folder);
  EXPECT_FALSE(prefs.problem().isEmpty());
  prefs.setValue("selectedDeviceSkin", std::string("garnet"));
  EXPECT_TRUE(QFileInfo(folder).isDir());
  // The refused value is not kept in memory either, so a reader is not told of a setting that was
  // never stored.
  EXPECT_FALSE(prefs.stringValue("selectedDeviceSkin"));

  QSettingsPreferences fresh(dir.filePath("new.conf"));  // not there yet: fine, and written
  EXPECT_TRUE(fresh.problem().isEmpty());
  fresh.setValue("selectedDeviceSkin", std::string("garnet"));
  // The file must exist while fresh is still alive, so setValue itself has to write it.
  EXPECT_TRUE(QFile::exists(dir.filePath("new.conf")));
}
