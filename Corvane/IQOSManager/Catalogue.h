#pragma once
// The device's GATT profile, the named read requests with the rule that recognises each
// answer, and every write frame. Frames are stored whole: nothing here computes a check byte.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Bytes.h"
#include "DeviceModel.h"
#include "Uuid.h"

namespace corvane {

namespace gatt {
BleUuid coreService();            // DAEBB240-B041-11E4-9E45-0002A5D5C51B
BleUuid commandCharacteristic();  // E16C6E20-B041-11E4-A4C3-0002A5D5C51B
BleUuid batteryCharacteristic();  // F8A54120-B041-11E4-9BE7-0002A5D5C51B
BleUuid deviceInformation();      // 180A
BleUuid modelNumber();            // 2A24
BleUuid serialNumber();           // 2A25
BleUuid softwareRevision();       // 2A28
BleUuid manufacturerName();       // 2A29
}  // namespace gatt

// The one matcher rule: every (index, byte) pair must be present and equal.
struct MatchRule {
  std::vector<std::pair<std::size_t, std::uint8_t>> pairs;
  bool operator()(const Bytes& notification) const {
    for (const auto& [index, expected] : pairs)
      if (notification.size() <= index || notification[index] != expected) return false;
    return true;
  }
};

struct IQOSRequest {
  std::string name;
  Bytes bytes;
  MatchRule matches;
};

struct VibrationSettings {
  bool heatingStart = false;
  bool startingToUse = false;
  bool puffEnd = false;
  bool manuallyTerminated = false;
  std::optional<bool> chargeStart;
  bool operator==(const VibrationSettings&) const = default;
};

namespace requests {
const IQOSRequest& stickFirmware();
const IQOSRequest& stickProduct();
const IQOSRequest& holderFirmware();
const IQOSRequest& holderProduct();
const IQOSRequest& brightness();
const IQOSRequest& vibration();
const IQOSRequest& chargeStartVibration();
const IQOSRequest& flexPuff();
const IQOSRequest& flexBattery();
const IQOSRequest& pauseMode();
const IQOSRequest& autoStart();
const IQOSRequest& telemetry();
const IQOSRequest& timestamp();
const IQOSRequest& batteryVoltage();
// All fourteen, in catalogue order.
const std::vector<IQOSRequest>& all();
// By name; nullptr when there is none.
const IQOSRequest* byName(std::string_view name);
}  // namespace requests

namespace frames {
std::vector<Bytes> brightnessFrames(bool high);
Bytes flexPuffFrame(bool on);
Bytes flexBatteryEcoFrame(bool eco);
Bytes pauseModeFrame(bool on);
Bytes autoStartFrame(bool on);
Bytes smartGestureFrame(bool on);
const std::vector<Bytes>& lockFrames();
const std::vector<Bytes>& unlockFrames();
const Bytes& vibrateStartFrame();
const Bytes& vibrateStopFrame();
const std::vector<Bytes>& chargeStartOnFrames();
const std::vector<Bytes>& chargeStartOffFrames();
// The alert frame for the four switches (one of sixteen stored frames).
Bytes vibrationAlertFrame(const VibrationSettings& settings);
// The alert frame, then a charge-start list when the model has a holder (or is unknown)
// and chargeStart is known (the off list only when some alert is on).
std::vector<Bytes> vibrationFrames(const VibrationSettings& settings, DeviceModel model);
}  // namespace frames

}  // namespace corvane
