// The history's SQLite file: kept across openings, made from an older schema, moved aside when
// damaged (and only then), read without a change, thinned after 90 days, and shared by two writers (one of them killed
// mid-write).
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "OrdinaryUser.h"
#include "SqliteHistory.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::asOrdinaryUser;

struct HistoryFile : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("corvane-history-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::string file = (dir / "sub" / "history.sqlite").string();
  std::vector<std::string> reports;
  SqliteHistory::Report report = [this](const std::string& m) { reports.push_back(m); };

  void SetUp() override { fs::remove_all(dir); }
  void TearDown() override { fs::remove_all(dir); }

  // Recent times: the first write of a run thins what is older than 90 days.
  static inline const double kRecent = double(std::time(nullptr)) - 86400;
  static HistorySample sample(double time, std::string device = "A", std::optional<long long> count = 1) {
    HistorySample s;
    s.time = time, s.device = std::move(device), s.puffCount = count;
    s.chargerBattery = 80, s.chargerVoltage = 3.987;
    return s;
  }
};

TEST_F(HistoryFile, SamplesAreKeptWholeAndReadBackInOrder) {
  {
    SqliteHistory h(file, report);
    ASSERT_TRUE(h.isOpen());  // its folder made too
    HistorySample full = sample(1000);
    full.holderBattery = 100, full.daysUsed = 187;
    EXPECT_TRUE(h.add(full));
    HistorySample empty;
    empty.time = 900, empty.device = "B";
    EXPECT_TRUE(h.add(empty));
    EXPECT_TRUE(h.add(sample(2000, "A", 5)));
  }
  SqliteHistory h(file, report);
  const auto all = h.samples();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].device, "B");  // oldest first
  EXPECT_FALSE(all[0].chargerBattery || all[0].holderBattery || all[0].chargerVoltage || all[0].puffCount ||
               all[0].daysUsed);
  EXPECT_EQ(all[1].holderBattery, 100);
  EXPECT_EQ(all[1].chargerVoltage, 3.987);
  EXPECT_EQ(all[1].daysUsed, 187);
  EXPECT_EQ(h.samples(1500).size(), 1u);
  EXPECT_EQ(h.samples(std::nullopt, "A").size(), 2u);
  EXPECT_EQ(h.counters(1500).size(), 1u);
  const auto counters = h.counters(0);  // every sample, B's without a counter (its day is still a day with one)
  ASSERT_EQ(counters.size(), 3u);
  EXPECT_FALSE(counters[0].puffCount);
  EXPECT_EQ(counters[2].puffCount, 5);
  const auto last = h.lastBefore(1500);
  ASSERT_EQ(last.size(), 1u);  // B has no counter
  EXPECT_EQ(last[0].time, 1000);
  EXPECT_TRUE(reports.empty());
}

TEST_F(HistoryFile, AFileOfTheFirstSchemaIsMigratedWithItsSamples) {
  fs::create_directories(fs::path(file).parent_path());
  ASSERT_TRUE(SqliteHistory::createAtVersion(file, 1));
  {
    SqliteHistory h(file, report);
    ASSERT_TRUE(h.isOpen());
    EXPECT_TRUE(h.add(sample(1000)));
  }
  SqliteHistory again(file, report);
  EXPECT_EQ(again.samples().size(), 1u);
  EXPECT_TRUE(reports.empty());
}

// A history whose first page broke (its schema no longer reads): a writer moves it aside.
TEST_F(HistoryFile, ADamagedFileIsMovedAsideOnceAndANewOneStarted) {
  {
    SqliteHistory make(file);
    ASSERT_TRUE(make.add(sample(kRecent)));
  }
  {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(100);  // past the 100-byte header, which still says SQLite
    const std::string junk(4096 - 100, '\x5a');
    f.write(junk.data(), std::streamsize(junk.size()));
  }
  SqliteHistory h(file, report);
  ASSERT_TRUE(h.isOpen());
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("moved aside to " + file + ".damaged-"), std::string::npos) << reports[0];
  EXPECT_TRUE(h.add(sample(1000)));
  EXPECT_EQ(h.samples().size(), 1u);
  int aside = 0;
  for (const auto& e : fs::directory_iterator(fs::path(file).parent_path()))
    aside += e.path().filename().string().find("history.sqlite.damaged-") == 0;
  EXPECT_EQ(aside, 1);
}

// A file whose header reads but whose pages do not: found on the first read, moved aside once.
TEST_F(HistoryFile, DamagedPagesAreFoundOnReadingAndTheFileMovedAside) {
  {
    SqliteHistory h(file);
    for (int i = 0; i < 3000; ++i)
      ASSERT_TRUE(h.add(sample(kRecent + i, "device-with-a-long-name-" + std::to_string(i))));
  }
  {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(std::streamoff{4096} * 3);
    const std::string junk(std::size_t{4096} * 4, '\x5a');
    f.write(junk.data(), std::streamsize(junk.size()));
  }
  SqliteHistory h(file, report);
  ASSERT_TRUE(h.isOpen());  // the header and the schema still read
  (void)h.samples();
  EXPECT_FALSE(h.readError().empty());
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("moved aside"), std::string::npos) << reports[0];
  EXPECT_TRUE(h.add(sample(kRecent)));
  EXPECT_EQ(h.samples().size(), 1u);
  EXPECT_TRUE(h.readError().empty());
}

// Another program holding the write lock: a file at this schema opens and reads at once (only
// bringing a schema up takes the lock), instead of waiting out the busy timeout and giving up.
TEST_F(HistoryFile, AnUpToDateFileOpensAndReadsWhileAnotherHoldsTheWriteLock) {
  {
    SqliteHistory h(file);
    ASSERT_TRUE(h.add(sample(kRecent)));
  }
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  {
    SqliteHistory h(file, report);
    EXPECT_TRUE(h.isOpen());
    EXPECT_EQ(h.samples().size(), 1u);
    EXPECT_TRUE(h.readError().empty());
  }
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_TRUE(reports.empty());
}

TEST_F(HistoryFile, OldSamplesAreThinnedToOneAnHour) {
  SqliteHistory h(file, report);
  const double now = 200 * 86400.0;
  const double old = now - 100 * 86400.0;                           // older than 90 days
  for (int i = 0; i < 12; ++i) h.add(sample(old + i * 600));        // two hours, every ten minutes
  for (int i = 0; i < 6; ++i) h.add(sample(now - 3600 + i * 600));  // the last hour: all kept
  h.thin(now);
  const auto kept = h.samples();
  ASSERT_EQ(kept.size(), 2u + 6u);
  // The last of each hour: a day's last reading, and so its count, survives.
  EXPECT_EQ(kept[0].time, old + 5 * 600);
  EXPECT_EQ(kept[1].time, old + 11 * 600);
}

TEST_F(HistoryFile, ANewerFileOrOneThatCannotBeOpenedIsLeftAsItIs) {
  fs::create_directories(fs::path(file).parent_path());
  ASSERT_TRUE(SqliteHistory::createAtVersion(file, SqliteHistory::kSchemaVersion));
  {
    SqliteHistory h(file);
    ASSERT_TRUE(h.add(sample(kRecent)));
  }
  ASSERT_TRUE(SqliteHistory::createAtVersion(file, SqliteHistory::kSchemaVersion + 1));  // a later Corvane's
  {
    SqliteHistory h(file, report);
    EXPECT_FALSE(h.isOpen());
    EXPECT_FALSE(h.add(sample(kRecent)));
    EXPECT_TRUE(h.samples().empty());
    EXPECT_FALSE(h.readError().empty());
  }
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("newer"), std::string::npos) << reports[0];
  EXPECT_TRUE(fs::is_regular_file(file));
  // A folder where the file should be is never renamed.
  const std::string folder = (dir / "a-folder").string();
  fs::create_directories(folder);
  reports.clear();
  SqliteHistory atFolder(folder, report);
  EXPECT_FALSE(atFolder.isOpen());
  EXPECT_TRUE(fs::is_directory(folder));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("not a regular file"), std::string::npos) << reports[0];
}

// Every file in the folder with its bytes: what a reader must leave as it found it.
std::map<std::string, std::string> folderContents(const fs::path& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) {
    std::ifstream in(e.path(), std::ios::binary);
    out[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return out;
}

// Files that are not histories: another program's, through a link, cut short, a database of
// someone else's. Neither a writer nor a reader changes, moves or adds anything; a reader is told.
TEST_F(HistoryFile, AFileThatIsNotAHistoryIsLeftAsItIs) {
  const fs::path folder = fs::path(file).parent_path();
  struct Case {
    const char* what;
    std::function<void()> make;
  };
  const std::vector<Case> cases = {
      {"a text file", [&] { std::ofstream(file) << "notes\n"
                                                << std::string(5000, 'n'); }},
      {"a link to a text file",
       [&] {
         std::ofstream((folder / "notes.txt").string()) << "notes\n";
         fs::create_symlink("notes.txt", file);
       }},
      {"a history cut short",
       [&] {
         {
           SqliteHistory h(file);
           for (int i = 0; i < 3000; ++i) ASSERT_TRUE(h.add(sample(kRecent + i, "device-" + std::to_string(i))));
         }
         fs::resize_file(file, fs::file_size(file) / 2);
       }},
      {"another program's database",
       [&] {
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
         ASSERT_EQ(
             sqlite3_exec(db, "CREATE TABLE notes(text); INSERT INTO notes VALUES('mine')", nullptr, nullptr, nullptr),
             SQLITE_OK);
         sqlite3_close(db);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir);
    fs::create_directories(folder);
    c.make();
    const auto before = folderContents(folder);
    {
      const auto reader = SqliteHistory::forReading(file);
      (void)reader->samples();
      EXPECT_TRUE(reader->notAHistory());
      EXPECT_FALSE(reader->readError().empty());
    }
    EXPECT_EQ(folderContents(folder), before);
    if (std::string(c.what) == "a history cut short") continue;  // a writer moves a broken history aside
    reports.clear();
    {
      SqliteHistory writer(file, report);
      EXPECT_FALSE(writer.isOpen());
      EXPECT_TRUE(writer.notAHistory());
      EXPECT_FALSE(writer.add(sample(kRecent)));
    }
    auto after = folderContents(folder);
    after.erase("history.sqlite.lock");  // a writer's, beside the file it was given
    EXPECT_EQ(after, before);
    ASSERT_FALSE(reports.empty());
    EXPECT_NE(reports[0].find("is not a Corvane history"), std::string::npos) << reports[0];
  }
}

// A reader reads every sample and leaves the folder as it was: no journal, no lock file.
TEST_F(HistoryFile, AReaderAddsNothingBesideTheFile) {
  {
    SqliteHistory h(file);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(h.add(sample(kRecent + i)));
  }
  fs::remove(file + ".lock");
  const auto before = folderContents(fs::path(file).parent_path());
  ASSERT_EQ(before.size(), 1u);  // the writer, the last out, took its journals with it
  {
    const auto reader = SqliteHistory::forReading(file, report);
    ASSERT_TRUE(reader->isOpen());
    EXPECT_EQ(reader->samples().size(), 5u);
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(reader->add(sample(kRecent)));  // refused, and said
  }
  EXPECT_EQ(folderContents(fs::path(file).parent_path()), before);
}

// A history where the reader may not write (another user's folder, read-only media) is read
// all the same, as it lies.
TEST_F(HistoryFile, AReaderReadsWhereItCannotWrite) {
  {
    SqliteHistory h(file);
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(h.add(sample(kRecent + i)));
  }
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  fs::permissions(fs::path(file).parent_path(), fs::perms(0755));
  fs::permissions(file, fs::perms(0644));
  const auto before = folderContents(fs::path(file).parent_path());
  const int status = asOrdinaryUser([&] {
    if (::access(fs::path(file).parent_path().c_str(), W_OK) == 0) return 3;  // the case is not made
    const auto reader = SqliteHistory::forReading(file);
    if (!reader->isOpen()) return 1;
    return reader->samples().size() == 7 && reader->readError().empty() ? 0 : 2;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(folderContents(fs::path(file).parent_path()), before);
}

// Two processes writing at once (as the app and the tool do): nothing lost, nobody refused.
// 300 samples each, or as many as fit in CORVANE_HISTORY_WRITERS_SECONDS for the long run.
TEST_F(HistoryFile, TwoWritersAtOnceLoseNothing) {
  { SqliteHistory make(file); }
  const char* const longRun = std::getenv("CORVANE_HISTORY_WRITERS_SECONDS");
  const int seconds = longRun ? std::atoi(longRun) : 0;
  // Returns how many it stored, or -1 when one was refused.
  auto writer = [&](const char* device) {
    SqliteHistory h(file);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int stored = 0;
    while (seconds ? std::chrono::steady_clock::now() < end : stored < 300) {
      if (!h.add(sample(kRecent + stored, device))) return -1;
      ++stored;
    }
    return stored;
  };
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    const int stored = writer("child");
    (void)!::write(pipe[1], &stored, sizeof stored);
    ::_exit(0);
  }
  const int parentStored = writer("parent");
  int childStored = -2;
  ASSERT_EQ(::read(pipe[0], &childStored, sizeof childStored), ssize_t(sizeof childStored));
  ::waitpid(child, nullptr, 0);
  ASSERT_GT(parentStored, 0);
  ASSERT_GT(childStored, 0);
  SqliteHistory h(file);
  EXPECT_EQ(h.samples(std::nullopt, "parent").size(), std::size_t(parentStored));
  EXPECT_EQ(h.samples(std::nullopt, "child").size(), std::size_t(childStored));
  if (seconds) std::printf("%d s: %d + %d samples stored, none refused or lost\n", seconds, parentStored, childStored);
}

// A writer killed in the middle: every sample it committed is there, and the file opens.
TEST_F(HistoryFile, AWriterKilledMidWriteLosesNothingCommitted) {
  { SqliteHistory make(file); }
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe[0]);
    SqliteHistory h(file);
    for (int i = 0;; ++i)
      if (h.add(sample(kRecent + i, "child", i))) (void)!::write(pipe[1], &i, sizeof i);  // committed: told
  }
  ::close(pipe[1]);
  int committed = -1, n = 0;
  while (committed < 200 && ::read(pipe[0], &n, sizeof n) == sizeof n) committed = n;
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  while (::read(pipe[0], &n, sizeof n) == sizeof n) committed = n;  // what it said before dying
  ::close(pipe[0]);
  SqliteHistory h(file, report);
  ASSERT_TRUE(h.isOpen());
  EXPECT_TRUE(reports.empty());
  EXPECT_GE(h.samples().size(), std::size_t(committed + 1));
}

}  // namespace
}  // namespace corvane
