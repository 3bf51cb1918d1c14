// What the app does beside its screens, on the simulated device: the last-stick record follows
// the stick counter, and the charger's level raises its alerts once each.
#include <gtest/gtest.h>

#include "Companion.h"
#include "SimHarness.h"

namespace corvane {
namespace {

struct CompanionFixture : ::testing::Test {
  testing::SimHarness sim;
  double now = 1'700'000'000;
  int trackerEvents = 0;
  std::vector<std::pair<BatteryAlerts::Alert, int>> alerts;
  Companion companion{*sim.link,
                      sim.prefs,
                      [this] { return now; },
                      {.batteryAlert = [this](BatteryAlerts::Alert a, int level) { alerts.emplace_back(a, level); },
                       .trackerChanged = [this] { ++trackerEvents; }}};

  void refresh() { sim.run(sim.link->refresh()); }
  void charger(int level, bool charging = false) { sim.charger(level, charging); }
};

TEST_F(CompanionFixture, AStickIsRecordedWhenTheCounterRisesNotWhenItIsFirstSeenOrUnchanged) {
  sim.scanAndConnect();
  // The first value only sets the baseline.
  EXPECT_EQ(companion.tracker().lastPuffTimestamp, 0);
  EXPECT_EQ(companion.tracker().lastRecordedPuffCount, 1234);
  const int afterBaseline = trackerEvents;

  now += 60;
  refresh();  // unchanged
  EXPECT_EQ(companion.tracker().lastPuffTimestamp, 0);
  EXPECT_EQ(trackerEvents, afterBaseline);

  sim.central->device().useStick();
  refresh();
  EXPECT_EQ(companion.tracker().lastPuffTimestamp, now);
  EXPECT_EQ(companion.tracker().lastRecordedPuffCount, 1235);
  EXPECT_EQ(trackerEvents, afterBaseline + 1);
  // Kept where the app and the tool both find it.
  EXPECT_EQ(sim.prefs.doubleValue("lastPuffTimestamp"), now);

  now += 30;
  companion.recordStick();  // the button
  EXPECT_EQ(companion.tracker().lastPuffTimestamp, now);
}

TEST_F(CompanionFixture, TheChargerLevelRaisesEachAlertOnceUntilItIsArmedAgain) {
  sim.scanAndConnect();
  for (int level : {25, 21, 20, 19, 18}) charger(level);
  charger(30);  // above the threshold again: armed
  charger(20);
  for (int level = 90; level <= 100; level += 5) charger(level, true);
  charger(100, true);
  const std::vector<std::pair<BatteryAlerts::Alert, int>> expected = {
      {BatteryAlerts::Alert::low, 20}, {BatteryAlerts::Alert::low, 20}, {BatteryAlerts::Alert::full, 100}};
  EXPECT_EQ(alerts, expected);
  EXPECT_TRUE(companion.chargerRising());
}

}  // namespace
}  // namespace corvane
