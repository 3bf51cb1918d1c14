#pragma once
// The dashboard's derived values: its status line, the hero title and picture choice, and
// whether the charger is charging (a rise of its level seen while connected).
#include <optional>
#include <string>

#include "DeviceModel.h"
#include "LinkTypes.h"
#include "Skins.h"

namespace corvane {

std::string statusText(ConnState state, bool chargerRising, bool hasSavedDevice, bool autoReconnect);
bool showsPrimeArt(ConnState state, DeviceModel model);
std::string heroTitle(ConnState state, DeviceModel model, DeviceSkin skin, bool english = false);

class ChargingDetector {
 public:
  // Each time the charger level changes value.
  void chargerBatteryChanged(std::optional<int> oldValue, std::optional<int> newValue, bool ready);
  // Each time "the link is ready" changes.
  void readyChanged(bool ready);
  bool chargerRising() const { return rising_; }
  std::optional<int> lastSeen() const { return lastSeen_; }

 private:
  bool rising_ = false;
  std::optional<int> lastSeen_;
};

}  // namespace corvane
