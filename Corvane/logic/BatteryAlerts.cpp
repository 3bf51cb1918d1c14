/*
 * Two flags let each alert through once; they are re-armed before the thresholds are tested.
 */
#include "BatteryAlerts.h"

namespace corvane {

BatteryAlerts::Alert BatteryAlerts::levelChanged(std::optional<int> level, bool charging) {
  if (!level) return Alert::none;
  if (*level > kLowLevel) lowArmed_ = true;
  if (*level < 100) fullArmed_ = true;
  if (*level <= kLowLevel && lowArmed_) {
    lowArmed_ = false;
    return Alert::low;
  }
  // A full level without charging keeps the flag armed for a later call.
  if (*level >= 100 && charging && fullArmed_) {
    fullArmed_ = false;
    return Alert::full;
  }
  return Alert::none;
}

}  // namespace corvane
