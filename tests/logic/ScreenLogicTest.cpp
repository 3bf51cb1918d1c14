/*
 * Feeds fixed inputs to the logic behind the screens and compares the exact results: texts, usage
 * records, charging detection, skins, background intensities, vibration settings and battery
 * alerts. Time always comes in as an argument, so no result depends on the clock. Most of the
 * functions tested take everything they need as parameters. ChargingDetector and BatteryAlerts
 * instead remember earlier calls, so the order of calls in their tests is part of what is checked.
 */
#include <gtest/gtest.h>

#include "Aura.h"
#include "BatteryAlerts.h"
#include "DashboardLogic.h"
#include "Tracker.h"

using namespace corvane;

TEST(TimeAgoText, Boundaries) {
  const double now = 1'800'000'000;
  struct Row {
    double elapsed;
    const char* text;
  };
  // At most two units are shown and a zero second unit is dropped: 90000 = 86400 + 3600 names a
  // day and an hour, 172800 = 2 × 86400 names days only. Leftover seconds are cut, not rounded, so
  // 86399 stays at 23 hours 59 minutes. The -500 row is a timestamp later than now.
  const Row rows[] = {{0, "刚刚"},         {59, "刚刚"},           {59.9, "刚刚"},        {60, "1 分钟前"},
                      {3599, "59 分钟前"}, {3600, "1 小时前"},     {3660, "1 小时 1 分"}, {86399, "23 小时 59 分"},
                      {86400, "1 天前"},   {90000, "1 天 1 小时"}, {172800, "2 天前"},    {-500, "刚刚"}};
  for (const auto& r : rows) EXPECT_EQ(timeAgoText(now - r.elapsed, now), r.text) << r.elapsed;
  // Zero and negative timestamps mean that nothing was recorded. Treated as real times they would
  // show an age of over 20,000 days.
  EXPECT_EQ(timeAgoText(0, now), "暂无记录");
  EXPECT_EQ(timeAgoText(-5, now), "暂无记录");
  EXPECT_EQ(timeAgoText(1e-300, 1e300), "很久以前");  // a hand-edited timestamp: no overflow
  EXPECT_EQ(timeAgoText(1e300, 1), "刚刚");
}

TEST(Tracker, AutomaticRecording) {
  const double now = 1'800'000'000;
  TrackerRecord fresh;
  // The time stays 0, which timeAgoText shows as no record: a first reading says how many there
  // were, not when the last one was.
  auto first = recordAutomatically(fresh, 1234, now);
  EXPECT_EQ(first, (TrackerRecord{0, 1234}));  // only the baseline
  auto rise = recordAutomatically(first, 1236, now + 10);
  EXPECT_EQ(rise, (TrackerRecord{now + 10, 1236}));
  // A lower count becomes the new baseline but keeps the time of the last rise, so the next rise
  // is measured from 100, not from 1236.
  auto fall = recordAutomatically(rise, 100, now + 20);
  EXPECT_EQ(fall, (TrackerRecord{now + 10, 100}));
  // Neither a missing reading nor a repeated one may move the time, or every refresh would look
  // like a new use.
  EXPECT_EQ(recordAutomatically(fall, std::nullopt, now + 30), fall);
  EXPECT_EQ(recordAutomatically(fall, 100, now + 40), fall);
}

TEST(Tracker, ManualRecording) {
  // A manual record takes the given time in both cases; without a count the stored 7 stays as the
  // baseline.
  EXPECT_EQ(recordManually(TrackerRecord{0, 7}, std::nullopt, 50), (TrackerRecord{50, 7}));
  EXPECT_EQ(recordManually(TrackerRecord{0, 7}, 9, 50), (TrackerRecord{50, 9}));
}

TEST(ChargingDetection, RisesWhileConnectedCount) {
  ChargingDetector d;
  // The arguments are the old level, the new level and whether the link is ready.
  d.chargerBatteryChanged(std::nullopt, 80, true);
  EXPECT_FALSE(d.chargerRising());  // first value, nothing seen before
  d.chargerBatteryChanged(80, 81, true);
  EXPECT_TRUE(d.chargerRising());
  d.chargerBatteryChanged(81, 79, true);
  EXPECT_FALSE(d.chargerRising());
  // The link drops (the reset clears the level) and comes back with 82: only remembered.
  d.chargerBatteryChanged(79, std::nullopt, true);
  // The remembered 79 must be gone before 82 arrives. With no old value the detector compares with
  // the remembered one, and 82 against 79 would pass for charging.
  d.readyChanged(false);
  d.chargerBatteryChanged(std::nullopt, 82, true);
  EXPECT_FALSE(d.chargerRising());
  EXPECT_EQ(d.lastSeen(), 82);
  d.chargerBatteryChanged(82, 83, true);
  EXPECT_TRUE(d.chargerRising());
  d.chargerBatteryChanged(83, 84, false);  // not ready: cleared
  EXPECT_FALSE(d.chargerRising());
  EXPECT_EQ(d.lastSeen(), std::nullopt);
}

TEST(ChargingDetection, RememberedValueIsTheBaselineWhenTheOldOneIsAbsent) {
  ChargingDetector d;
  d.chargerBatteryChanged(std::nullopt, 50, true);
  // The old value is missing here, so 51 is compared with the 50 remembered from the call before.
  d.chargerBatteryChanged(std::nullopt, 51, true);
  EXPECT_TRUE(d.chargerRising());
}

TEST(DashboardTexts, StatusHeroAndPicture) {
  EXPECT_EQ(statusText(ConnState::bluetoothOff, false, true, true), "蓝牙未开启");
  // The waiting text needs both of the last two flags; with either one false, idle reads as not
  // connected.
  EXPECT_EQ(statusText(ConnState::idle, false, true, true), "等待唤醒连接");
  EXPECT_EQ(statusText(ConnState::idle, false, true, false), "未连接");
  EXPECT_EQ(statusText(ConnState::idle, false, false, true), "未连接");
  EXPECT_EQ(statusText(ConnState::scanning, false, false, true), "搜索附近设备");
  EXPECT_EQ(statusText(ConnState::connecting, false, false, true), "正在连接");
  EXPECT_EQ(statusText(ConnState::discovering, false, false, true), "读取设备数据");
  EXPECT_EQ(statusText(ConnState::ready, false, false, true), "蓝牙已连接");
  EXPECT_EQ(statusText(ConnState::ready, true, false, true), "蓝牙已连接 · 充电中");

  struct Row {
    ConnState state;
    DeviceModel model;
    bool prime;
    const char* title;
  };
  // The first row has a model that is not a Prime and still gets the Prime picture, because the
  // link is idle; once ready, the model decides. The title follows the picture: skin name plus
  // ILUMA i PRIME with it, the model's own name without it.
  const Row rows[] = {
      {ConnState::idle, DeviceModel::ilumaOne, true, "冰川青 ILUMA i PRIME"},
      {ConnState::ready, DeviceModel::ilumaOne, false, "ILUMA ONE"},
      {ConnState::ready, DeviceModel::iluma, false, "ILUMA"},
      {ConnState::ready, DeviceModel::unknown, false, "Unknown"},
      {ConnState::ready, DeviceModel::ilumaPrime, true, "冰川青 ILUMA i PRIME"},
      {ConnState::ready, DeviceModel::ilumaIPrime, true, "冰川青 ILUMA i PRIME"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(showsPrimeArt(r.state, r.model), r.prime) << rawValue(r.model);
    EXPECT_EQ(heroTitle(r.state, r.model, DeviceSkin::breeze), r.title) << rawValue(r.model);
  }
  EXPECT_EQ(heroTitle(ConnState::idle, DeviceModel::unknown, DeviceSkin::violet), "极光紫 ILUMA i PRIME");
}

TEST(Skins, OnlyExactRawValuesParse) {
  EXPECT_EQ(parseSkin("garnet"), DeviceSkin::garnet);
  // The match is case-sensitive: one capital letter is enough to make parsing fail.
  EXPECT_EQ(parseSkin("Breeze"), std::nullopt);
  EXPECT_EQ(skinOrDefault(""), DeviceSkin::breeze);
  EXPECT_EQ(skinOrDefault("midnight"), DeviceSkin::midnight);
  EXPECT_EQ(skinChineseName(DeviceSkin::violet), "极光紫");
  EXPECT_EQ(skinImageName(DeviceSkin::garnet), "PrimeGarnet");
}

TEST(Aura, IntensitiesPerStateAndPulse) {
  // p = 0 where sin(t·0.72·speed) = -1; p = 1 where it is 1.
  const double pi = 3.14159265358979323846;
  // Both times assume speed 1: 0.72 · tLow = 1.5π gives sine -1, 0.72 · tHigh = 0.5π gives 1.
  const double tLow = 1.5 * pi / 0.72, tHigh = 0.5 * pi / 0.72;
  auto low = auraFrame(tLow, true, false), high = auraFrame(tHigh, true, false);
  // The two opacities move against each other over the pulse: moving rises from 0.16 to 0.21 while
  // side falls from 0.14 to 0.1.
  EXPECT_NEAR(low.movingOpacity, 0.16, 1e-9);
  EXPECT_NEAR(low.sideOpacity, 0.14, 1e-9);
  EXPECT_NEAR(high.movingOpacity, 0.21, 1e-9);
  EXPECT_NEAR(high.sideOpacity, 0.1, 1e-9);
  auto idleCharging = auraFrame(0, false, true);
  EXPECT_EQ(idleCharging.speed, 1.55);
  EXPECT_EQ(idleCharging.topOpacity, 0.04);
  // The radius follows the second argument: 210 when false, 250 when true, with the third true
  // both times.
  EXPECT_EQ(idleCharging.movingRadius, 210);
  EXPECT_EQ(auraFrame(0, true, true).movingRadius, 250);
}

#include "SettingsLogic.h"

TEST(Settings, EnabledAlertCount) {
  // In field order: heatingStart, startingToUse, puffEnd, manuallyTerminated, chargeStart. The
  // first, third and fifth are on.
  const VibrationSettings three{true, false, true, false, true};
  EXPECT_EQ(enabledAlertCount(three, DeviceModel::iluma), 3);
  EXPECT_EQ(enabledAlertCount(three, DeviceModel::ilumaOne), 2);  // its charge-start alert does not count
  EXPECT_EQ(enabledAlertCount(three, DeviceModel::unknown), 3);
  // An unknown chargeStart is not counted, which leaves four. Below, a missing record gives no
  // count at all rather than 0.
  EXPECT_EQ(enabledAlertCount(VibrationSettings{true, true, true, true, std::nullopt}, DeviceModel::ilumaI), 4);
  EXPECT_EQ(enabledAlertCount(std::nullopt, DeviceModel::ilumaI), std::nullopt);
}

TEST(Settings, EachSwitchWritesTheWholeRecord) {
  const VibrationSettings known{true, false, false, true, std::nullopt};
  struct Row {
    std::optional<VibrationSettings> current;
    AlertSwitch which;
    bool on;
    VibrationSettings written;
  };
  // A write carries all the fields, so the ones not switched must be copied from the current
  // record or they would be changed too. With no current record they go out as false, except
  // chargeStart, which stays unknown unless it is the switch being set.
  const Row rows[] = {
      {known,
       AlertSwitch::heatingStart,
       false,
       {false, false, false, true, std::nullopt}},  // chargeStart stays unknown
      {known, AlertSwitch::startingToUse, true, {true, true, false, true, std::nullopt}},
      {known, AlertSwitch::chargeStart, true, {true, false, false, true, true}},
      {VibrationSettings{false, false, false, false, false},
       AlertSwitch::puffEnd,
       true,
       {false, false, true, false, false}},
      {std::nullopt, AlertSwitch::puffEnd, true, {false, false, true, false, std::nullopt}},
      {std::nullopt, AlertSwitch::chargeStart, false, {false, false, false, false, false}},
      {std::nullopt, AlertSwitch::manuallyTerminated, true, {false, false, false, true, std::nullopt}},
  };
  for (const auto& r : rows) EXPECT_EQ(vibrationRecordFor(r.current, r.which, r.on), r.written) << int(r.which);
}

TEST(Settings, CounterLabels) {
  // The labels are C strings, so STREQ compares their text; EQ would compare pointers.
  EXPECT_STREQ(counterTagLabel(0x8E), "累计加热根数");
  EXPECT_STREQ(counterTagLabel(0x17), "疑似天数/周期");
  EXPECT_STREQ(counterTagLabel(0x01), "待实测确认");
}

TEST(BatteryAlerts, OncePerDescentAndOncePerFullCharge) {
  using A = BatteryAlerts::Alert;
  struct Step {
    std::optional<int> level;
    bool charging;
    A expected;
  };
  // One object goes through all the steps, so each result depends on those before it. The low
  // limit includes 20, and a missing level leaves what was already told in place. After the first
  // full alert, 98 makes a new one possible; the 100 without charging does not use it up, so the
  // last step still reports full.
  const Step steps[] = {
      {40, false, A::none},  {21, false, A::none},
      {20, false, A::low},  // falls to 20: told once
      {18, false, A::none},  {std::nullopt, false, A::none},
      {15, false, A::none},                        // a reconnection is no new descent
      {25, true, A::none},   {19, false, A::low},  // back above 20, then down again
      {99, true, A::none},   {100, true, A::full},
      {100, true, A::none},  // full while charging: once
      {100, false, A::none}, {98, false, A::none},
      {100, false, A::none},  // 100 without charging: nothing
      {100, true, A::full},   // below 100 and back, charging
  };
  BatteryAlerts alerts;
  int i = 0;
  for (const auto& s : steps) EXPECT_EQ(alerts.levelChanged(s.level, s.charging), s.expected) << "step " << i++;
}

TEST(BatteryAlerts, AFirstReadingAlreadyLowIsTold) {
  BatteryAlerts alerts;
  // No fall from above 20 is needed: 12 as the very first level already counts as low.
  EXPECT_EQ(alerts.levelChanged(12, false), BatteryAlerts::Alert::low);
}
