// The history written by a thread of its own: another program holding the database's write
// lock never holds up add(), whose samples wait and then reach the file in order; nothing turns
// the history off for the run; the end writes what waits, for a bounded time.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <condition_variable>
#include <ctime>
#include <filesystem>
#include <mutex>

#include "BackgroundHistory.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Another program's connection holding the write lock (in a file not yet in WAL, every lock)
// until released.
class WriteLock {
 public:
  explicit WriteLock(const std::string& file) {
    EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  ~WriteLock() { release(); }
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;
  void release() {
    if (!db_) return;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }

 private:
  sqlite3* db_ = nullptr;
};

// Counts the writer's refusals (its calls for a pause) and lets a test wait for the n-th.
class Refusals {
 public:
  BackgroundHistory::Delay pause(int tries) {
    {
      const std::lock_guard lock(mutex_);
      ++count_;
    }
    changed_.notify_all();
    return pause_(tries);
  }
  void waitFor(int n) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return count_ >= n; });
  }
  std::function<BackgroundHistory::Delay(int)> pause_ = [](int) { return 1ms; };

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int count_ = 0;
};

struct WrittenAside : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("corvane-background-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::string file = (dir / "history.sqlite").string();
  std::vector<std::string> reports;
  int written = 0;
  Refusals refusals;

  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  BackgroundHistory::Hooks hooks() {
    return {.report = [this](const std::string& m) { reports.push_back(m); },
            .written = [this] { ++written; },
            .wake = {},
            .retryDelay = [this](int tries) { return refusals.pause(tries); }};
  }
  static inline const double kRecent = double(std::time(nullptr)) - 86400;
  static HistorySample sample(double time, long long count) {
    HistorySample s;
    s.time = kRecent + time, s.device = "A", s.puffCount = count;
    return s;
  }
  // The counters in the order the rows were written.
  std::vector<long long> writtenOrder() const {
    sqlite3* db = nullptr;
    sqlite3_stmt* s = nullptr;
    std::vector<long long> out;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT puffCount FROM samples ORDER BY rowid", -1, &s, nullptr), SQLITE_OK);
    while (sqlite3_step(s) == SQLITE_ROW) out.push_back(sqlite3_column_int64(s, 0));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
  }
  static bool says(const std::string& report, const std::string& words) {
    return report.find(words) != std::string::npos;
  }
};

// A lock taken before the store starts and held over several tries (the old connection gave up
// on its first, after ten seconds, for the whole run): an up-to-date file opens and reads beside
// it and only its writes wait; a file that needs its schema brought up waits to be opened.
TEST_F(WrittenAside, SamplesWaitOutAnotherProgramsLockAndAreWrittenInOrder) {
  struct Case {
    const char* what;
    bool upToDate;
    const char* trouble;
  };
  for (const Case& c : {Case{"an up-to-date file", true, "cannot be written (database is locked)"},
                        Case{"a file of the first schema", false, "cannot be opened (database is locked)"}}) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir);
    fs::create_directories(dir);
    reports.clear();
    written = 0;
    if (c.upToDate) {
      SqliteHistory before(file);
      ASSERT_TRUE(before.add(sample(0, 100)));
    } else {
      ASSERT_TRUE(SqliteHistory::createAtVersion(file, 1));
    }
    Refusals counted;
    WriteLock lock(file);
    {
      auto h = hooks();
      h.retryDelay = [&](int tries) { return counted.pause(tries); };
      BackgroundHistory history(file, h);
      // Times out of order: the file keeps the order they came in.
      for (const auto& [time, count] : {std::pair{30.0, 1LL}, {10.0, 2LL}, {20.0, 3LL}})
        EXPECT_TRUE(history.add(sample(time, count)));
      // Still locked: add() came back without waiting for it (it would never have).
      counted.waitFor(3);  // the writer met the lock three times and goes on
      EXPECT_EQ(history.samples().size(), c.upToDate ? 1u : 0u);
      history.deliver();
      ASSERT_EQ(reports.size(), 1u);  // once, however many tries
      EXPECT_TRUE(says(reports[0], file + " " + c.trouble + "; the samples wait")) << reports[0];
      EXPECT_EQ(written, 0);

      lock.release();
      ASSERT_TRUE(history.flush(60s));
      history.deliver();
      ASSERT_EQ(reports.size(), 2u);
      EXPECT_TRUE(says(reports[1], file + " is written again")) << reports[1];
      EXPECT_GT(written, 0);
      EXPECT_EQ(history.samples().size(), c.upToDate ? 4u : 3u);
    }
    const std::vector<long long> expected =
        c.upToDate ? std::vector<long long>{100, 1, 2, 3} : std::vector<long long>{1, 2, 3};
    EXPECT_EQ(writtenOrder(), expected);
    EXPECT_EQ(reports.size(), 2u);
  }
}

// The end writes what waits even when the writer is in a long pause: it tries again at once.
TEST_F(WrittenAside, TheEndWritesWhatWaits) {
  { SqliteHistory make(file); }
  WriteLock lock(file);
  refusals.pause_ = [](int) { return BackgroundHistory::Delay(std::chrono::hours(1)); };
  {
    BackgroundHistory history(file, hooks());
    for (int i = 1; i <= 20; ++i) history.add(sample(i, i));
    refusals.waitFor(1);  // now pausing for an hour
    lock.release();
  }
  std::vector<long long> all;
  for (int i = 1; i <= 20; ++i) all.push_back(i);
  EXPECT_EQ(writtenOrder(), all);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_TRUE(says(reports[1], "is written again")) << reports[1];
}

// A lock held past the end's deadline: the end does not wait for it, and says what was lost.
TEST_F(WrittenAside, ALockHeldPastTheEndLosesOnlyWhatWaitedAndSaysSo) {
  { SqliteHistory make(file); }
  WriteLock lock(file);
  {
    auto h = hooks();
    h.lastFlush = 0ms;
    BackgroundHistory history(file, h);
    history.add(sample(1, 1));
    history.add(sample(2, 2));
    refusals.waitFor(1);
  }  // returns with the lock still held
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_TRUE(says(reports[0], "the samples wait and it is tried again")) << reports[0];
  EXPECT_TRUE(says(reports[1], "history: 2 samples were not stored before the end: " + file +
                                   " cannot be written (database is locked)"))
      << reports[1];
  lock.release();
  EXPECT_TRUE(writtenOrder().empty());
}

// What waits is bounded: the newest are kept, in order, and the loss is said once.
TEST_F(WrittenAside, AQueueOverItsBoundKeepsTheNewestAndSaysSoOnce) {
  { SqliteHistory make(file); }
  WriteLock lock(file);
  auto h = hooks();
  h.keep = 3;
  BackgroundHistory history(file, h);
  for (int i = 1; i <= 7; ++i) history.add(sample(i, i));
  refusals.waitFor(1);
  history.add(sample(8, 8));
  lock.release();
  ASSERT_TRUE(history.flush(60s));
  history.deliver();
  EXPECT_EQ(writtenOrder(), (std::vector<long long>{6, 7, 8}));
  int letGo = 0;
  for (const auto& r : reports) letGo += says(r, "history: more than 3 samples waited for " + file);
  EXPECT_EQ(letGo, 1);
}

// News from the writer's thread reaches the owner through its wake-up, without another add().
TEST_F(WrittenAside, TheWriterWakesItsOwnerForWhatItHasToSay) {
  std::mutex m;
  std::condition_variable cv;
  int wakes = 0;
  auto h = hooks();
  h.wake = [&] {
    {
      const std::lock_guard lock(m);
      ++wakes;
    }
    cv.notify_all();
  };
  BackgroundHistory history(file, h);
  history.add(sample(1, 1));
  {
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return wakes > 0; });
  }
  ASSERT_TRUE(history.flush(60s));
  history.deliver();
  EXPECT_EQ(written, 1);  // written, told once delivered
  EXPECT_TRUE(reports.empty());
}

}  // namespace
}  // namespace corvane
