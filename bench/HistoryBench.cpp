// A year of history (about 100 000 samples, one every five minutes): the sticks per day for
// the whole year, as `corvanectl history daily --days 365` counts them, and the samples of the
// last week, as a chart of them reads.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "DailySticks.h"
#include "SqliteHistory.h"

namespace {

using namespace corvane;

constexpr int kSamples = 105'000;
constexpr double kEvery = 300;  // seconds

double now() { return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count(); }

// Made once, in one transaction (a sample per transaction, as the link stores them, would take
// minutes here), and removed when the benchmarks end.
struct YearFile {
  std::string path;
  ~YearFile() { std::filesystem::remove(path); }
};

const std::string& yearFile() {
  static const YearFile file{[] {
    const auto path =
        std::filesystem::temp_directory_path() / ("corvane-bench-" + std::to_string(::getpid()) + ".sqlite");
    std::filesystem::remove(path);
    { SqliteHistory make(path.string()); }
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO samples VALUES(?,?,?,?,?,?,?)", -1, &s, nullptr);
    const double start = now() - kSamples * kEvery;
    for (int i = 0; i < kSamples; ++i) {
      sqlite3_bind_double(s, 1, start + i * kEvery);
      sqlite3_bind_text(s, 2, "C0A7E000-0000-4000-8000-C0A7E0000001", -1, SQLITE_STATIC);
      sqlite3_bind_int(s, 3, 100 - i % 100);
      sqlite3_bind_int(s, 4, 100);
      sqlite3_bind_double(s, 5, 3.6 + (i % 100) * 0.006);
      sqlite3_bind_int64(s, 6, 1000 + i / 20);
      sqlite3_bind_int64(s, 7, i / 288);
      sqlite3_step(s);
      sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path.string();
  }()};
  return file.path;
}

void HistoryDailyYear(benchmark::State& state) {
  const std::string& file = yearFile();
  for ([[maybe_unused]] auto _ : state) {
    SqliteHistory h(file);  // opened each time, as the tool opens it
    const double t = now(), first = localDayStart(t, 364);
    auto days = dailySticks(h.lastBefore(first), h.counters(first), 365, t);
    benchmark::DoNotOptimize(days);
  }
}
BENCHMARK(HistoryDailyYear)->Unit(benchmark::kMillisecond);

void HistoryLastWeek(benchmark::State& state) {
  SqliteHistory h(yearFile());
  for ([[maybe_unused]] auto _ : state) {
    auto week = h.samples(now() - 7 * 86400.0);
    benchmark::DoNotOptimize(week);
  }
}
BENCHMARK(HistoryLastWeek)->Unit(benchmark::kMillisecond);

}  // namespace
