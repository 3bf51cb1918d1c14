#include "Settings.h"

#include "Decoders.h"

namespace corvane {

namespace {
std::optional<bool> switchAt4(const Bytes& b) { return decodeSwitch(b, 4); }
std::optional<bool> switchAt5(const Bytes& b) { return decodeSwitch(b, 5); }
bool everyModel(DeviceModel) { return true; }
bool iHolderOrUnknown(DeviceModel m) { return isIHolderOrUnknown(m); }
bool iGenerationOrUnknown(DeviceModel m) { return isIGeneration(m) || m == DeviceModel::unknown; }

template <Bytes (*frame)(bool)>
std::vector<Bytes> one(bool value) {
  std::vector<Bytes> list;
  list.push_back(frame(value));
  return list;
}
std::vector<Bytes> lockOrUnlock(bool lock) { return lock ? frames::lockFrames() : frames::unlockFrames(); }
}  // namespace

const std::vector<SettingDescriptor>& settingTable() {
  static const std::vector<SettingDescriptor> kTable = {
      {Setting::brightness, Property::brightnessHigh, "brightness", "high", "low", "brightness", "",
       frames::brightnessFrames, &requests::brightness(), decodeBrightness, false, everyModel},
      {Setting::flexPuff, Property::flexPuff, "flexpuff", "on", "off", "FlexPuff", "", one<frames::flexPuffFrame>,
       &requests::flexPuff(), switchAt5, false, iHolderOrUnknown},
      {Setting::flexBattery, Property::flexBatteryEco, "flexbattery", "eco", "performance", "FlexBattery", "",
       one<frames::flexBatteryEcoFrame>, &requests::flexBattery(), switchAt4, false, iHolderOrUnknown},
      {Setting::pauseMode, Property::pauseMode, "pausemode", "on", "off", "Pause Mode", "", one<frames::pauseModeFrame>,
       &requests::pauseMode(), switchAt5, false, iHolderOrUnknown},
      {Setting::autoStart, Property::autoStart, "autostart", "on", "off", "AutoStart", "", one<frames::autoStartFrame>,
       &requests::autoStart(), switchAt5, true, iGenerationOrUnknown},
      {Setting::smartGesture, Property::smartGesture, "smartgesture", "on", "off", "SmartGesture", "",
       one<frames::smartGestureFrame>, nullptr, nullptr, false, everyModel},
      {Setting::locked, Property::locked, "lock", "on", "off", "lock", "unlock", lockOrUnlock, nullptr, nullptr, false,
       everyModel},
  };
  return kTable;
}

const SettingDescriptor& descriptor(Setting setting) { return settingTable()[std::size_t(setting)]; }

const SettingDescriptor* settingByWord(std::string_view word) {
  for (const auto& d : settingTable())
    if (d.word == word) return &d;
  return nullptr;
}

const SettingDescriptor* settingReadBy(std::string_view requestName) {
  for (const auto& d : settingTable())
    if (d.readBack && d.readBack->name == requestName) return &d;
  return nullptr;
}

}  // namespace corvane
