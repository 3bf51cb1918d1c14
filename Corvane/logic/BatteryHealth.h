#pragma once
// An estimate of the charger cell's health from its voltage, its level and the stick counter.
// Pure: the same inputs always give the same report.
#include <optional>
#include <string>

namespace corvane {

// Palette names of the verdict colours.
enum class StatusColor { statusGood, statusWarning, statusCritical, textSecondary };
std::string_view colorName(StatusColor c);

struct BatteryHealthReport {
  std::optional<int> estimatedPercent;
  std::string statusLabel;
  StatusColor statusColor = StatusColor::textSecondary;
  std::optional<long long> equivalentCycles;
  std::optional<double> voltage;
  std::string voltageStatus;
  StatusColor voltageColor = StatusColor::textSecondary;
  std::string tip;
};

BatteryHealthReport batteryHealth(std::optional<double> voltage, std::optional<int> chargerLevel,
                                  std::optional<long long> stickCounter, bool ecoEnabled);

// Leading offset of the 12-point knob on a voltage bar of the given width (3.3 V … 4.2 V).
double voltageKnobOffset(double voltage, double barWidth);

}  // namespace corvane
