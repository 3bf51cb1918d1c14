#pragma once
// What the settings and vibration screens compute: how many alerts are on, and the whole
// record a switch writes.
#include <optional>

#include "Catalogue.h"
#include "DeviceModel.h"

namespace corvane {

// Absent while the settings are unknown; the charge-start alert counts only where the model
// has a holder (or is unknown) and only when it is known and on.
std::optional<int> enabledAlertCount(const std::optional<VibrationSettings>& vibration, DeviceModel model);

enum class AlertSwitch { heatingStart, startingToUse, puffEnd, manuallyTerminated, chargeStart };
// The record written when a switch is moved: the current settings (all off and chargeStart
// unknown when none are known) with that one switch set.
VibrationSettings vibrationRecordFor(const std::optional<VibrationSettings>& current, AlertSwitch which, bool on);

// The raw counters screen's label for a telemetry tag.
const char* counterTagLabel(unsigned tag);

}  // namespace corvane
