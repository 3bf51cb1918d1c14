#pragma once
// The device's on/off settings as one table: how each is written, read back and decoded,
// which property holds it, which models offer it, and the words the screens and the tool use.
// The link, the tool and the screens all read this table, so a new setting is one row.
#include <optional>
#include <string_view>
#include <vector>

#include "Bytes.h"
#include "Catalogue.h"
#include "DeviceModel.h"
#include "LinkTypes.h"

namespace corvane {

// In the order the refresh reads them.
enum class Setting { brightness, flexPuff, flexBattery, pauseMode, autoStart, smartGesture, locked };
inline constexpr int kSettingCount = int(Setting::locked) + 1;

struct SettingDescriptor {
  Setting id;
  Property property;       // the link property holding its value
  std::string_view word;   // the tool's word for it ("flexbattery")
  std::string_view onWord, offWord;  // the tool's words for true and false
  // How the screens name the action in the log; offLabel when writing false, if different.
  std::string_view label, offLabel;
  std::vector<Bytes> (*frames)(bool value);
  // Read after each write and by the refresh; null for a setting the device never tells,
  // which then keeps the value last written.
  const IQOSRequest* readBack;
  std::optional<bool> (*decode)(const Bytes& answer);
  // A read-back with no answer still counts as the written value (otherwise it fails).
  bool trustWriteWhenUnanswered;
  bool (*offeredBy)(DeviceModel model);

  std::string_view labelFor(bool value) const { return value || offLabel.empty() ? label : offLabel; }
};

const std::vector<SettingDescriptor>& settingTable();
const SettingDescriptor& descriptor(Setting setting);
// By the tool's word; nullptr when there is none.
const SettingDescriptor* settingByWord(std::string_view word);
// The decoder of a read request's answer when a setting is read by it; nullptr otherwise.
const SettingDescriptor* settingReadBy(std::string_view requestName);

}  // namespace corvane
