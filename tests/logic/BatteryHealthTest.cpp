/*
 * Checks batteryHealth and voltageKnobOffset as plain calls on fixed inputs, with no fixture or
 * shared state. The wear tests walk tables of rows, passing nullopt for a reading that is absent,
 * so a missing value is tested apart from a zero one. Percent and cycles come from the stick count
 * and the voltage sag, while the voltage verdict needs the voltage alone. Labels and tips are
 * compared as exact text, so rewording one breaks its row.
 */
#include <gtest/gtest.h>

#include "BatteryHealth.h"

using namespace corvane;

TEST(BatteryHealth, PercentFromSticksAndVoltageSag) {
  struct Row {
    std::optional<double> voltage;
    std::optional<int> level;
    std::optional<long long> sticks;
    std::optional<int> percent;
    std::optional<long long> cycles;
    const char* label;
  };
  // Twenty sticks make one cycle and the remainder is dropped: 2740 gives 137, 19 gives 0. A
  // negative counter counts as zero sticks. 2740 and 2760 straddle the label change between 95 and
  // 94 percent.
  const Row rows[] = {
      {3.90, 100, 0, 97, 0, "状态极佳"},
      {3.95, 100, 0, 99, 0, "状态极佳"},
      {3.98, 100, 0, 100, 0, "状态极佳"},  // the 3.98 bound is not penalised
      {3.90, 94, 0, 100, 0, "状态极佳"},   // the sag needs a level of 95 or more
      {3.90, std::nullopt, 0, 100, 0, "状态极佳"},
      {std::nullopt, 100, 2740, 95, 137, "状态极佳"},
      {std::nullopt, 100, 2760, 94, 138, "状态良好"},
      {std::nullopt, 100, 6260, 87, 313, "轻度衰减"},
      {std::nullopt, 100, 10260, 79, 513, "建议关注"},
      {std::nullopt, 100, 20000, 72, 1000, "建议关注"},
      {std::nullopt, 100, 19, 100, 0, "状态极佳"},
      {std::nullopt, 100, -500, 100, 0, "状态极佳"},
      {3.6, 50, std::nullopt, std::nullopt, std::nullopt, "电量偏低"},  // verdict from the voltage alone
  };
  for (const auto& r : rows) {
    auto report = batteryHealth(r.voltage, r.level, r.sticks, false);
    EXPECT_EQ(report.estimatedPercent, r.percent) << r.sticks.value_or(-1);
    EXPECT_EQ(report.equivalentCycles, r.cycles) << r.sticks.value_or(-1);
    EXPECT_EQ(report.statusLabel, r.label) << r.sticks.value_or(-1);
    EXPECT_EQ(report.voltage, r.voltage);
  }
}

// Lower bounds belong to the better verdict: 4.08 is full, 4.079 is not.
TEST(BatteryHealth, VoltageVerdictBounds) {
  struct Row {
    std::optional<double> voltage;
    const char* status;
    StatusColor color;
  };
  const Row rows[] = {{std::nullopt, "待读取电压", StatusColor::textSecondary},
                      {4.08, "满电饱满", StatusColor::statusGood},
                      {4.079, "电压健康", StatusColor::statusGood},
                      {3.72, "电压健康", StatusColor::statusGood},
                      {3.5, "电量偏低", StatusColor::statusWarning},
                      {3.499, "建议尽快充电", StatusColor::statusCritical}};
  for (const auto& r : rows) {
    auto report = batteryHealth(r.voltage, std::nullopt, std::nullopt, false);
    EXPECT_EQ(report.voltageStatus, r.status);
    EXPECT_EQ(report.voltageColor, r.color);
    EXPECT_EQ(report.statusColor, r.color);  // no stick counter: the voltage decides
  }
}

// At 20 the low-battery tip wins even with ECO on; at 21 it gives way.
TEST(BatteryHealth, TipPrefersLowBatteryThenEco) {
  EXPECT_EQ(batteryHealth({}, 20, {}, true).tip, "当前电量偏低，避免长期亏电放置可显著延缓锂电衰减。");
  EXPECT_EQ(batteryHealth({}, 21, {}, true).tip, "已开启 FlexBattery ECO 模式，有助于延长电芯循环寿命。");
  EXPECT_EQ(batteryHealth({}, std::nullopt, {}, false).tip,
            "若日常无需连续使用，可在「偏好与控制」开启 ECO 模式保护电池寿命。");
}

TEST(BatteryHealth, KnobStaysOnTheBar) {
  EXPECT_EQ(voltageKnobOffset(3.0, 200), 0);
  EXPECT_EQ(voltageKnobOffset(4.5, 200), 188);
  EXPECT_NEAR(voltageKnobOffset(3.75, 200), 94, 1e-9);
}
