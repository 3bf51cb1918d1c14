#pragma once
// The simulated device's own state and its frame handling, apart from any radio: a frame in,
// the answers out. Deterministic: the same name and seed give the same device every time.
//
// Models without a feature behave as the real ones are expected to: a request or write for a
// register they lack is ignored (no answer), and without a holder the battery frame has six
// bytes. A name that detects as Unknown gets the full feature set of the newest model, so a
// device with an unfamiliar name still shows everything.
#include <cstdint>
#include <string>
#include <vector>

#include "Bytes.h"
#include "Catalogue.h"
#include "DeviceModel.h"

namespace corvane::sim {

struct Firmware {
  std::uint8_t major, minor, patch, build;
};

struct DeviceState {
  int chargerLevel = 78;
  int holderLevel = 100;
  int chargerMillivolts = 3987;
  bool charging = false;
  bool brightnessHigh = true;
  VibrationSettings vibration{true, false, true, false, true};
  bool flexPuff = true;
  bool flexBatteryEco = false;
  bool pauseMode = false;
  bool autoStart = true;
  bool smartGesture = true;
  bool locked = false;
  bool vibrating = false;
  int sticks = 1234;
  int daysUsed = 187;
  int timestamp = 0x5A3C;
  Firmware stickFirmware{1, 2, 10, 3};
  Firmware holderFirmware{2, 0, 4, 1};
  std::string stickProduct = "P0001234";
  std::string holderProduct = "C0009876";
  std::string serialNumber = "SIM00000001";
  std::string softwareRevision = "2.4.1";
  std::string manufacturer = "Corvane Simulator";
};

// How answers are damaged, for fault injection.
enum class AnswerDamage { none, shortened, garbled };

class SimDevice {
 public:
  explicit SimDevice(std::string name, std::uint64_t seed = 0);

  const std::string& name() const { return name_; }
  DeviceModel model() const { return model_; }
  bool hasHolderFeatures() const;       // holder requests, charge-start alert, holder battery
  bool hasIHolderFeatures() const;      // FlexPuff, FlexBattery, Pause Mode
  bool hasIGenerationFeatures() const;  // AutoStart, SmartGesture

  // Applies one frame written to the command characteristic; returns the notifications the
  // device sends back, in order. Unknown frames (a wrong check byte included) are ignored.
  std::vector<Bytes> handleFrame(const Bytes& frame, AnswerDamage damage = AnswerDamage::none);
  Bytes batteryFrame() const;
  // Device Information strings by characteristic.
  std::string modelNumber() const {
    return std::string(rawValue(model_ == DeviceModel::unknown ? DeviceModel::ilumaIPrime : model_));
  }

  // What happens on the device itself.
  void useStick();
  void chargeTick();  // one step of charging: the level rises while charging

  DeviceState state;

 private:
  std::vector<Bytes> answer(const Bytes& frame);

  std::string name_;
  DeviceModel model_;
};

}  // namespace corvane::sim
