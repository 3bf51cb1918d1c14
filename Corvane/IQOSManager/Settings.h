#pragma once
// The device's on/off settings as one table: how each is written, read back and decoded,
// which models offer it, the tool's words, and how the settings screen shows it. The link, the
// tool (its words, help, manual and completion) and the settings screen all read this table, so
// a new setting is its line in SettingList.h, its row here, its frames and its translation.
#include <optional>
#include <string_view>
#include <vector>

#include "Bytes.h"
#include "Catalogue.h"
#include "DeviceModel.h"
#include "LinkTypes.h"
#include "SettingList.h"

namespace corvane {

// In the order the refresh reads them (SettingList.h).
#define CORVANE_SETTING_ID(setting, property) setting,
enum class Setting { CORVANE_SETTINGS(CORVANE_SETTING_ID) };
#undef CORVANE_SETTING_ID
// NOLINTNEXTLINE(bugprone-macro-parentheses): a term of the sum below, not an expression of its own
#define CORVANE_COUNT_SETTING(setting, property) +1
inline constexpr int kSettingCount = 0 CORVANE_SETTINGS(CORVANE_COUNT_SETTING);
#undef CORVANE_COUNT_SETTING

// The link property that holds a setting's value.
constexpr Property settingProperty(Setting s) {
#define CORVANE_SETTING_CASE(setting, property) \
  case Setting::setting:                        \
    return Property::property;
  switch (s) { CORVANE_SETTINGS(CORVANE_SETTING_CASE) }
#undef CORVANE_SETTING_CASE
  return Property::count;
}

// How the settings screen shows a setting: not at all (the lock has a card of its own), as a
// choice between two named sides, or as a switch.
enum class SettingControl { none, choice, toggle };

struct SettingDescriptor {
  Setting id;
  std::string_view word;             // the tool's word for it ("flexbattery")
  std::string_view onWord, offWord;  // the tool's words for true and false
  // How the screens name the action in the log; offLabel when writing false, if different.
  std::string_view label, offLabel{};
  std::vector<Bytes> (*frames)(bool value);
  // Read after each write and by the refresh; null for a setting the device never tells,
  // which then keeps the value last written.
  const IQOSRequest* readBack = nullptr;
  std::optional<bool> (*decode)(const Bytes& answer) = nullptr;
  // A read-back with no answer still counts as the written value (otherwise it fails).
  bool trustWriteWhenUnanswered = false;
  // The models that have it: the refresh reads it and the settings screen shows it only there.
  bool (*offeredBy)(DeviceModel model);
  // On the settings screen: the control, its place among the rows, and its texts in the
  // screens' source language (translated in the "Settings" context): title, subtitle (may be
  // empty) and, for a choice, the labels of its two sides, the first meaning firstValue.
  SettingControl control = SettingControl::none;
  int screenPosition = -1;
  std::string_view title{}, subtitle{}, firstLabel{}, secondLabel{};
  bool firstValue = true;

  Property property() const { return settingProperty(id); }  // the link property holding its value
  std::string_view labelFor(bool value) const { return value || offLabel.empty() ? label : offLabel; }
};

const std::vector<SettingDescriptor>& settingTable();
const SettingDescriptor& descriptor(Setting setting);
// By the tool's word; nullptr when there is none.
const SettingDescriptor* settingByWord(std::string_view word);
// The decoder of a read request's answer when a setting is read by it; nullptr otherwise.
const SettingDescriptor* settingReadBy(std::string_view requestName);

}  // namespace corvane
