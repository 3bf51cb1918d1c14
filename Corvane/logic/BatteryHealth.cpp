/*
 * Turns the charger's readings into a report in three independent steps: a wear estimate from the
 * stick counter, a verdict on the voltage alone, and a tip. The overall status comes from the
 * estimate, or from the voltage verdict when there is no counter, so the voltage must be judged
 * first. Missing inputs leave their optional fields empty.
 */
#include "BatteryHealth.h"
#include "Translatable.h"

#include <algorithm>
#include <cmath>

namespace corvane {

std::string_view colorName(StatusColor c) {
  switch (c) {
    case StatusColor::statusGood:
      return "statusGood";
    case StatusColor::statusWarning:
      return "statusWarning";
    case StatusColor::statusCritical:
      return "statusCritical";
    case StatusColor::textSecondary:
      return "textSecondary";
  }
  return "textSecondary";
}

BatteryHealthReport batteryHealth(std::optional<double> voltage, std::optional<int> chargerLevel,
                                  std::optional<long long> stickCounter, bool ecoEnabled) {
  BatteryHealthReport r;
  r.voltage = voltage;
  if (stickCounter) {
    // Twenty sticks make one full charge cycle of the charger cell.
    const long long cycles = std::max(0LL, *stickCounter / 20);
    // Integer division drops an unfinished cycle, and a negative counter becomes 0 cycles.
    r.equivalentCycles = cycles;
    double health = 100.0 + double(cycles) * -0.04;
    // A cell's voltage falls as it discharges, so a low one hints at wear only near full charge.
    // Example: 4010 sticks are 200 cycles, giving 92; at 98 % and 3.90 V that becomes 89, still
    // 状态良好.
    if (voltage && chargerLevel && *chargerLevel >= 95) {
      if (*voltage < 3.92)
        health -= 3;
      else if (*voltage < 3.98)
        health -= 1;
    }
    // The estimate stays within 72 to 100 however high the counter goes; cycles alone reach the
    // floor at 700, or 14000 sticks.
    r.estimatedPercent = int(std::clamp(std::round(health), 72.0, 100.0));
  }

  if (!voltage) {
    r.voltageStatus = QT_TRANSLATE_NOOP("Logic", "待读取电压");
    r.voltageColor = StatusColor::textSecondary;
  } else if (*voltage >= 4.08) {
    r.voltageStatus = QT_TRANSLATE_NOOP("Logic", "满电饱满");
    r.voltageColor = StatusColor::statusGood;
  } else if (*voltage >= 3.72) {
    r.voltageStatus = QT_TRANSLATE_NOOP("Logic", "电压健康");
    r.voltageColor = StatusColor::statusGood;
  } else if (*voltage >= 3.5) {
    r.voltageStatus = QT_TRANSLATE_NOOP("Logic", "电量偏低");
    r.voltageColor = StatusColor::statusWarning;
  } else {
    r.voltageStatus = QT_TRANSLATE_NOOP("Logic", "建议尽快充电");
    r.voltageColor = StatusColor::statusCritical;
  }

  if (!r.estimatedPercent) {
    r.statusLabel = r.voltageStatus;
    r.statusColor = r.voltageColor;
  } else if (*r.estimatedPercent >= 95) {
    r.statusLabel = QT_TRANSLATE_NOOP("Logic", "状态极佳"), r.statusColor = StatusColor::statusGood;
  } else if (*r.estimatedPercent >= 88) {
    r.statusLabel = QT_TRANSLATE_NOOP("Logic", "状态良好"), r.statusColor = StatusColor::statusGood;
  } else if (*r.estimatedPercent >= 80) {
    r.statusLabel = QT_TRANSLATE_NOOP("Logic", "轻度衰减"), r.statusColor = StatusColor::statusWarning;
  } else {
    r.statusLabel = QT_TRANSLATE_NOOP("Logic", "建议关注"), r.statusColor = StatusColor::statusCritical;
  }

  // Below 21 is the same range as BatteryAlerts::kLowLevel and under; this tip outranks the ECO
  // ones.
  if (chargerLevel && *chargerLevel < 21)
    r.tip = QT_TRANSLATE_NOOP("Logic", "当前电量偏低，避免长期亏电放置可显著延缓锂电衰减。");
  else if (ecoEnabled)
    r.tip = QT_TRANSLATE_NOOP("Logic", "已开启 FlexBattery ECO 模式，有助于延长电芯循环寿命。");
  else
    r.tip = QT_TRANSLATE_NOOP("Logic", "若日常无需连续使用，可在「偏好与控制」开启 ECO 模式保护电池寿命。");
  return r;
}

double voltageKnobOffset(double voltage, double barWidth) {
  // On a 100-point bar 3.75 V is half way, so the knob starts at 44 and its centre sits at 50. The
  // ends are held to 0 and 88, and a bar narrower than the knob gives 0.
  const double fraction = std::clamp((voltage - 3.3) / (4.2 - 3.3), 0.0, 1.0);
  return std::max(0.0, std::min(barWidth * fraction - 6.0, barWidth - 12.0));
}

}  // namespace corvane
