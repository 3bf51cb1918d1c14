// The history's samples on the simulated device (one per finished read, one per later change,
// none for what did not change) and the sticks counted per local day.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "DailySticks.h"
#include "HistoryRecorder.h"
#include "SimHarness.h"

namespace corvane {
namespace {

// Keeps samples in a vector in the order they were added, so a test can index them directly. The
// queries ignore their time and device filters, and lastBefore finds nothing; a test that depends
// on filtering needs another store.
struct MemoryHistory final : HistoryStore {
  std::vector<HistorySample> stored;
  bool add(const HistorySample& s) override {
    stored.push_back(s);
    return true;
  }
  std::vector<HistorySample> samples(std::optional<double>, const std::optional<std::string>&) override {
    return stored;
  }
  std::vector<HistorySample> lastBefore(double) override { return {}; }
  std::vector<HistorySample> counters(double) override { return stored; }
};

// The recorder is built from the link, the loop and the store, so it must stay declared after sim
// and history: members are constructed in this order and destroyed in reverse.
struct RecorderFixture : ::testing::Test {
  testing::SimHarness sim;
  MemoryHistory history;
  HistoryRecorder recorder{*sim.link, sim.loop, history};

  void charger(int level, bool charging = false) { sim.charger(level, charging); }
};

TEST_F(RecorderFixture, OneSamplePerFinishedReadAndPerChangeNoneForTheSameValues) {
  sim.scanAndConnect();
  ASSERT_EQ(history.stored.size(), 1u) << "the first whole read";
  const HistorySample first = history.stored[0];
  EXPECT_EQ(first.device, sim.central->deviceId().text());
  EXPECT_EQ(first.puffCount, 1234);
  EXPECT_EQ(first.chargerBattery, sim.link->chargerBattery());
  EXPECT_TRUE(first.holderBattery && first.chargerVoltage && first.daysUsed);

  // One notification changes the level and the voltage: one sample.
  charger(*first.chargerBattery - 5);
  ASSERT_EQ(history.stored.size(), 2u);
  EXPECT_EQ(history.stored[1].chargerBattery, *first.chargerBattery - 5);

  // The same values again: nothing.
  charger(*first.chargerBattery - 5);
  EXPECT_EQ(history.stored.size(), 2u);

  // A refresh stores once at its end, whatever it changed on the way.
  sim.central->device().state.sticks += 3;
  // Run to its end before counting. The simulated counter starts at 1234, so three more sticks
  // must show as 1237 in a single new sample.
  sim.run(sim.link->refresh());
  ASSERT_EQ(history.stored.size(), 3u);
  EXPECT_EQ(history.stored[2].puffCount, 1237);
}

TEST_F(RecorderFixture, AChangeWhileASettingIsWrittenIsStoredWhenTheWriteEnds) {
  sim.scanAndConnect();
  const auto before = history.stored.size();
  const int level = *sim.link->chargerBattery();
  // Spawned rather than run to completion, so the write is still pending and the link busy when
  // the charger level changes below.
  sim.link->spawn(sim.link->change(Setting::pauseMode, true));
  ASSERT_TRUE(sim.link->busy());
  sim.charger(level - 7);  // heard while the write is on its way
  sim.runUntil([&] { return !sim.link->busy(); });
  // The wait stops as soon as the link is no longer busy; draining runs what is still queued
  // before the samples are counted.
  sim.loop.drain();
  ASSERT_EQ(history.stored.size(), before + 1);
  EXPECT_EQ(history.stored.back().chargerBattery, level - 7);
}

TEST_F(RecorderFixture, NothingWhileNotConnectedOrBeforeTheFirstRead) {
  sim.scanAndConnect();
  sim.link->disconnect();
  sim.loop.drain();
  const auto stored = history.stored.size();
  charger(10);
  EXPECT_EQ(history.stored.size(), stored);
}

// Samples in local time of the zone under test.
struct ZoneFixture : ::testing::Test {
  std::string before;
  // TZ belongs to the whole process, and tzset makes the C time functions take it up. Call this
  // before at(), whose result depends on the current zone.
  void zone(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
  }
  void SetUp() override {
    if (const char* tz = std::getenv("TZ")) before = tz;
  }
  // Puts the zone back so that later tests in the same process don't inherit it.
  void TearDown() override {
    if (before.empty())
      unsetenv("TZ");
    else
      setenv("TZ", before.c_str(), 1);
    tzset();
  }
  // Turns a local wall-clock time into epoch seconds. tm counts years from 1900 and months from 0,
  // so December 2026 is 126 and 11; tm_isdst of -1 lets mktime work out whether summer time
  // applies.
  static double at(int year, int month, int day, int hour, int minute = 0) {
    std::tm tm{};
    tm.tm_year = year - 1900, tm.tm_mon = month - 1, tm.tm_mday = day, tm.tm_hour = hour, tm.tm_min = minute;
    tm.tm_isdst = -1;
    return double(std::mktime(&tm));
  }
  static HistorySample sample(double time, std::optional<long long> count, std::string device = "A") {
    HistorySample s;
    s.time = time, s.device = std::move(device), s.puffCount = count;
    return s;
  }
  static std::vector<std::optional<long long>> counts(const std::vector<DaySticks>& days) {
    std::vector<std::optional<long long>> out;
    out.reserve(days.size());
    for (const auto& d : days) out.push_back(d.sticks);
    return out;
  }
};

TEST_F(ZoneFixture, SticksPerLocalDay) {
  zone("Europe/Berlin");
  const double now = at(2026, 12, 17, 12);
  // The before samples give each device its baseline from ahead of the three-day window; without
  // one, a device's first sample adds no sticks.
  struct Case {
    const char* name;
    std::vector<HistorySample> before, samples;
    std::vector<std::optional<long long>> expected;  // the last three days, today last
  };
  // In the first case 100, 103, 105, 111 gives 3, 2 and 6. In the second, 500 to 20 adds nothing
  // and 20 to 24 adds 4. With two devices, 10 to 12 and 900 to 905 add up to 7 on one day. nullopt
  // means no sample that day, which differs from 0.
  const std::vector<Case> cases = {
      {"growth counts on the later sample's day, across midnight",
       {sample(at(2026, 12, 14, 20), 100)},
       {sample(at(2026, 12, 15, 23, 50), 103), sample(at(2026, 12, 16, 0, 10), 105), sample(at(2026, 12, 17, 9), 111)},
       {3, 2, 6}},
      {"a counter that goes down counts nothing, then grows from there",
       {},
       {sample(at(2026, 12, 15, 8), 500), sample(at(2026, 12, 15, 9), 20), sample(at(2026, 12, 15, 10), 24)},
       {4, std::nullopt, std::nullopt}},
      {"a day without samples is unknown, a day with unchanged samples is zero",
       {sample(at(2026, 12, 1, 8), 7)},
       {sample(at(2026, 12, 17, 8), 7)},
       {std::nullopt, std::nullopt, 0}},
      {"devices are counted apart",
       {sample(at(2026, 12, 14, 8), 10, "A"), sample(at(2026, 12, 14, 8), 900, "B")},
       {sample(at(2026, 12, 16, 8), 12, "A"), sample(at(2026, 12, 16, 9), 905, "B")},
       {std::nullopt, 7, std::nullopt}},
      {"a sample without a counter still marks its day",
       {},
       {sample(at(2026, 12, 16, 8), std::nullopt)},
       {std::nullopt, 0, std::nullopt}},
  };
  for (const auto& c : cases) {
    const auto days = dailySticks(c.before, c.samples, 3, now);
    ASSERT_EQ(days.size(), 3u) << c.name;
    EXPECT_EQ(days[0].date, "2026-12-15");
    EXPECT_EQ(days[2].date, "2026-12-17");
    EXPECT_EQ(counts(days), c.expected) << c.name;
  }
}

TEST_F(ZoneFixture, TheDayIsTheZonesAndSurvivesTheClockChange) {
  // 23:30 UTC is still the 16th in New York and already the 17th in Shanghai.
  const double t = 1'797'463'800;  // 2026-12-16 23:30 UTC
  // The samples lie at 11:30 and 23:30 UTC. In New York both fall on the 16th, so the 15th is
  // unknown and the 16th has 5. In Shanghai they fall on the 16th and the 17th: the first has no
  // baseline and gives 0, the second gives 5.
  const std::vector<HistorySample> samples = {sample(t - 3600 * 12, 10), sample(t, 15)};
  zone("America/New_York");
  EXPECT_EQ(localDate(t), "2026-12-16");
  EXPECT_EQ(counts(dailySticks({}, samples, 2, t)), (std::vector<std::optional<long long>>{std::nullopt, 5}));
  zone("Asia/Shanghai");
  EXPECT_EQ(localDate(t), "2026-12-17");
  EXPECT_EQ(counts(dailySticks({}, samples, 2, t)), (std::vector<std::optional<long long>>{0, 5}));

  // The spring-forward day has 23 hours: its start is still its midnight.
  zone("Europe/Berlin");
  // One day back from 30 March is the day of the change. Subtracting 24 hours from the midnight of
  // the 30th would land at 23:00 on the 28th, so day starts must come from the calendar.
  const double afterChange = at(2026, 3, 30, 12);
  EXPECT_EQ(localDate(localDayStart(afterChange, 1)), "2026-03-29");
  EXPECT_EQ(localDateTime(localDayStart(afterChange, 1)), "2026-03-29 00:00:00");
}

}  // namespace
}  // namespace corvane
