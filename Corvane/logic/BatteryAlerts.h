#pragma once
// When the charger's level is worth a desktop notification: once when it falls to 20 % or below
// (again only after it has been above 20 %), and once when it reaches 100 % while charging (again
// only after it has been below 100 %). An unknown level (no device) changes nothing.
#include <optional>

namespace corvane {

class BatteryAlerts {
 public:
  enum class Alert { none, low, full };
  static constexpr int kLowLevel = 20;

  Alert levelChanged(std::optional<int> level, bool charging);

 private:
  bool lowArmed_ = true;
  bool fullArmed_ = true;
};

}  // namespace corvane
