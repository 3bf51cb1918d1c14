// The history screen's reads run beside the window: asking never waits for the store, the last
// answer stays until the new one is in, and the screens hear when it is.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "HistoryValues.h"

using namespace corvane;

namespace {

// Samples in memory behind a gate: each read takes what is there, then waits at the gate until
// the test opens it.
class GatedHistory final : public HistoryStore {
 public:
  bool add(const HistorySample& s) override {
    const std::lock_guard lock(mutex_);
    stored_.push_back(s);
    return true;
  }
  std::vector<HistorySample> samples(std::optional<double> since, const std::optional<std::string>&) override {
    return gated([&] {
      std::vector<HistorySample> out;
      for (const auto& s : stored_)
        if (!since || s.time >= *since) out.push_back(s);
      return out;
    });
  }
  std::vector<HistorySample> lastBefore(double) override {
    return gated([] { return std::vector<HistorySample>{}; });
  }
  std::vector<HistorySample> counters(double since) override { return samples(since, {}); }

  void setOpen(bool open) {
    {
      const std::lock_guard lock(mutex_);
      open_ = open;
    }
    changed_.notify_all();
  }
  // Until `n` reads have come to the gate.
  void waitForReads(int n) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return begun_ >= n; });
  }

 private:
  std::vector<HistorySample> gated(const std::function<std::vector<HistorySample>()>& f) {
    std::unique_lock lock(mutex_);
    auto read = f();
    ++begun_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return open_; });
    return read;
  }
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<HistorySample> stored_;
  bool open_ = false;
  int begun_ = 0;
};

constexpr double kNow = 1'780'000'000;  // what the screens' clock says

HistorySample reading(double hoursAgo, int level, double volts) {
  HistorySample s;
  s.time = kNow - hoursAgo * 3600, s.device = "A", s.chargerBattery = level, s.chargerVoltage = volts;
  s.puffCount = 10;
  return s;
}

// Runs the event loop until the view model says it changed (bounded only against a hang).
bool nextChange(HistoryValues& values) {
  QEventLoop loop;
  bool changed = false;
  QObject::connect(&values, &HistoryValues::changed, &loop, [&] {
    changed = true;
    loop.quit();
  });
  QTimer::singleShot(60'000, &loop, &QEventLoop::quit);
  loop.exec();
  return changed;
}

struct HistoryReads : ::testing::Test {
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "bridge_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);
  }
  static void TearDownTestSuite() { app.reset(); }  // before Qt's own statics go
  static inline std::unique_ptr<QCoreApplication> app;
};

TEST_F(HistoryReads, AskingNeverWaitsAndTheLastAnswerStaysUntilTheNewOneIsIn) {
  struct Case {
    const char* what;
    std::function<QVariantList(HistoryValues&)> ask;
    qsizetype before, after;  // entries after the first sample, and after the second
  };
  const Case cases[] = {
      {"charger levels", [](HistoryValues& v) { return v.chargerLevels(24); }, 1, 2},
      {"voltages", [](HistoryValues& v) { return v.voltages(30); }, 1, 2},
      {"sticks per day", [](HistoryValues& v) { return v.dailySticks(7); }, 7, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GatedHistory store;
    store.add(reading(20, 40, 3.90));
    HistoryValues values(&store, [] { return kNow; });

    // The gate is shut: the answer comes back at once, empty, while the read waits.
    EXPECT_TRUE(c.ask(values).isEmpty());
    store.waitForReads(1);
    EXPECT_TRUE(values.reading());
    const int revision = values.revision();
    store.setOpen(true);
    ASSERT_TRUE(nextChange(values));
    EXPECT_GT(values.revision(), revision);  // what binds to it asks again
    EXPECT_FALSE(values.reading());
    EXPECT_EQ(c.ask(values).size(), c.before);

    // A new sample: the last answer stays until the new read is in.
    store.setOpen(false);
    store.add(reading(1, 70, 3.95));
    values.sampleStored();
    const QVariantList meanwhile = c.ask(values);
    EXPECT_EQ(meanwhile.size(), c.before);
    EXPECT_TRUE(values.reading());
    store.setOpen(true);
    ASSERT_TRUE(nextChange(values));
    EXPECT_EQ(c.ask(values).size(), c.after);
    if (c.after != c.before) {
      EXPECT_NE(c.ask(values), meanwhile);
    }
    EXPECT_FALSE(values.reading());  // up to date: asking again reads nothing
  }
}

// A sample stored while a read is on its way: that read's answer is shown, and another is made.
TEST_F(HistoryReads, ASampleStoredDuringAReadIsReadAgain) {
  GatedHistory store;
  store.add(reading(20, 40, 3.90));
  HistoryValues values(&store, [] { return kNow; });
  (void)values.chargerLevels(24);
  store.waitForReads(1);  // it has read the one sample
  store.add(reading(1, 70, 3.95));
  values.sampleStored();
  store.setOpen(true);
  ASSERT_TRUE(nextChange(values));
  EXPECT_EQ(values.chargerLevels(24).size(), 1);  // what came is shown,
  EXPECT_TRUE(values.reading());                  // and read again, being out of date
  ASSERT_TRUE(nextChange(values));
  EXPECT_EQ(values.chargerLevels(24).size(), 2);
  EXPECT_FALSE(values.reading());
}

}  // namespace
