/*
 * Builds the settings table on first use and looks rows up in it by enum value, by word or by the
 * name of the request that reads a setting back. The small functions ahead of the table give
 * decoders, model checks and frame builders the exact signatures its function pointers need. A
 * caller finds a row first, then calls through its pointers to write or decode. Nothing changes
 * the table once built, so references and pointers to its rows stay valid until static objects are
 * destroyed at exit.
 */
#include "Settings.h"

#include "Decoders.h"
#include "Translatable.h"

namespace corvane {

namespace {
// A row's decode pointer takes only the answer, so the second argument of decodeSwitch is fixed
// here, one wrapper for each value the rows use.
std::optional<bool> switchAt4(const Bytes& b) { return decodeSwitch(b, 4); }
std::optional<bool> switchAt5(const Bytes& b) { return decodeSwitch(b, 5); }
bool everyModel(DeviceModel) { return true; }
bool iHolderOrUnknown(DeviceModel m) { return isIHolderOrUnknown(m); }
// An unidentified model is let through as well, so a setting is not withheld just because the
// model isn't known yet.
bool iGenerationOrUnknown(DeviceModel m) { return isIGeneration(m) || m == DeviceModel::unknown; }
bool notIlumaOne(DeviceModel m) { return m != DeviceModel::ilumaOne; }

// The frame builder is a template argument, not a parameter, so each instantiation is a plain
// function that fits the row's frames pointer. A capturing lambda would not convert to it.
template <Bytes (*frame)(bool)>
std::vector<Bytes> one(bool value) {
  std::vector<Bytes> list;
  list.push_back(frame(value));
  return list;
}
std::vector<Bytes> lockOrUnlock(bool lock) { return lock ? frames::lockFrames() : frames::unlockFrames(); }
}  // namespace

const std::vector<SettingDescriptor>& settingTable() {
  using C = SettingControl;
  // Rows must stand in the order of the Setting enum, because descriptor() uses the enum value as
  // an index; a row out of place would hand out another setting's frames. Order on screen is
  // separate: flexBattery has position 1 and flexPuff 2, though flexPuff's row comes first. For a
  // choice, firstValue ties the first label to a value: flexBattery's is false, so its first side
  // goes with "performance" and its second with "eco".
  static const std::vector<SettingDescriptor> kTable = {
      {.id = Setting::brightness,
       .word = "brightness",
       .onWord = "high",
       .offWord = "low",
       .label = "brightness",
       .frames = frames::brightnessFrames,
       .readBack = &requests::brightness(),
       .decode = decodeBrightness,
       .offeredBy = everyModel,
       .control = C::choice,
       .screenPosition = 0,
       .title = QT_TRANSLATE_NOOP("Settings", "LED 指示灯亮度"),
       .firstLabel = QT_TRANSLATE_NOOP("Settings", "高亮"),
       .secondLabel = QT_TRANSLATE_NOOP("Settings", "柔光"),
       .firstValue = true},
      {.id = Setting::flexPuff,
       .word = "flexpuff",
       .onWord = "on",
       .offWord = "off",
       .label = "FlexPuff",
       .frames = one<frames::flexPuffFrame>,
       .readBack = &requests::flexPuff(),
       .decode = switchAt5,
       .offeredBy = iHolderOrUnknown,
       .control = C::toggle,
       .screenPosition = 2,
       .title = QT_TRANSLATE_NOOP("Settings", "FlexPuff 智能延长口数")},
      {.id = Setting::flexBattery,
       .word = "flexbattery",
       .onWord = "eco",
       .offWord = "performance",
       .label = "FlexBattery",
       .frames = one<frames::flexBatteryEcoFrame>,
       .readBack = &requests::flexBattery(),
       .decode = switchAt4,
       .offeredBy = iHolderOrUnknown,
       .control = C::choice,
       .screenPosition = 1,
       .title = "FlexBattery",
       .subtitle = QT_TRANSLATE_NOOP("Settings", "性能可连抽 · ECO 延长电池寿命"),
       .firstLabel = QT_TRANSLATE_NOOP("Settings", "性能"),
       .secondLabel = "ECO",
       .firstValue = false},
      {.id = Setting::pauseMode,
       .word = "pausemode",
       .onWord = "on",
       .offWord = "off",
       .label = "Pause Mode",
       .frames = one<frames::pauseModeFrame>,
       .readBack = &requests::pauseMode(),
       .decode = switchAt5,
       .offeredBy = iHolderOrUnknown,
       .control = C::toggle,
       .screenPosition = 3,
       .title = QT_TRANSLATE_NOOP("Settings", "Pause Mode 暂停模式")},
      {.id = Setting::autoStart,
       .word = "autostart",
       .onWord = "on",
       .offWord = "off",
       .label = "AutoStart",
       .frames = one<frames::autoStartFrame>,
       .readBack = &requests::autoStart(),
       .decode = switchAt5,
       .trustWriteWhenUnanswered = true,
       .offeredBy = iGenerationOrUnknown,
       .control = C::toggle,
       .screenPosition = 4,
       .title = QT_TRANSLATE_NOOP("Settings", "AutoStart 插入自动加热")},
      {.id = Setting::smartGesture,
       .word = "smartgesture",
       .onWord = "on",
       .offWord = "off",
       .label = "SmartGesture",
       .frames = one<frames::smartGestureFrame>,
       .offeredBy = notIlumaOne,
       .control = C::toggle,
       .screenPosition = 5,
       .title = QT_TRANSLATE_NOOP("Settings", "SmartGesture 抬手唤醒"),
       .subtitle = QT_TRANSLATE_NOOP("Settings", "仅本地记录本 App 上次写入的值")},
      {.id = Setting::locked,
       .word = "lock",
       .onWord = "on",
       .offWord = "off",
       .label = "lock",
       .offLabel = "unlock",
       .frames = lockOrUnlock,
       .offeredBy = everyModel,
       .control = C::none,
       .screenPosition = -1},
  };
  return kTable;
}

// The index is not range-checked, so every Setting needs its row.
const SettingDescriptor& descriptor(Setting setting) { return settingTable()[std::size_t(setting)]; }

// The match is exact, including case: "flexpuff" finds a row, "FlexPuff" does not.
const SettingDescriptor* settingByWord(std::string_view word) {
  for (const auto& d : settingTable())
    if (d.word == word) return &d;
  return nullptr;
}

const SettingDescriptor* settingReadBy(std::string_view requestName) {
  // The null test must come first: smartGesture and locked have no read-back request. Requests are
  // compared by name, not by address.
  for (const auto& d : settingTable())
    if (d.readBack && d.readBack->name == requestName) return &d;
  return nullptr;
}

}  // namespace corvane
