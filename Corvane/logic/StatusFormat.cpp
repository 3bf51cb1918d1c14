/*
 * Renders the link's current state as text. Both status functions walk the Property values by
 * number and ask propertyJson for each one, which reads the link and formats the value with the
 * json helpers. The plain-text form is made from the JSON form, so the two cannot disagree about a
 * value.
 */
#include "StatusFormat.h"

#include "Json.h"

namespace corvane {

// The settings table is searched first and a match returns at once, so the switch decides only the
// other properties. An absent optional comes out as null.
std::string propertyJson(const IQOSManager& l, Property p) {
  // The device's on/off settings, by their table.
  for (const auto& d : settingTable())
    if (d.property() == p) return json::optional(l.setting(d.id));
  switch (p) {
    case Property::state:
      return json::string(toString(l.state()));
    case Property::deviceName:
      return json::optional(l.deviceName());
    case Property::model:
      return json::string(rawValue(l.model()));
    case Property::modelNumber:
      return json::optional(l.modelNumber());
    case Property::serialNumber:
      return json::optional(l.serialNumber());
    case Property::softwareRevision:
      return json::optional(l.softwareRevision());
    case Property::stickFirmware:
      return json::optional(l.stickFirmware());
    case Property::holderFirmware:
      return json::optional(l.holderFirmware());
    case Property::stickProduct:
      return json::optional(l.stickProduct());
    case Property::holderProduct:
      return json::optional(l.holderProduct());
    case Property::chargerBattery:
      return json::optional(l.chargerBattery());
    case Property::holderBattery:
      return json::optional(l.holderBattery());
    case Property::chargerVoltage:
      return json::optional(l.chargerVoltage());
    case Property::lastBatteryFrame:
      // Bytes have no ready-made overload, so the renderer is passed in: a known frame becomes a
      // quoted hex string.
      return json::optional(l.lastBatteryFrame(), [](const Bytes& b) { return json::string(hexString(b)); });
    case Property::batteryVoltage:
      return json::optional(l.batteryVoltage());
    case Property::puffCount:
      return json::optional(l.puffCount());
    case Property::daysUsed:
      return json::optional(l.daysUsed());
    case Property::counters:
      return json::counters(l.counters());
    case Property::timestampRaw:
      return json::optional(l.timestampRaw());
    case Property::vibration:
      return json::optional(l.vibration(), json::vibration);
    case Property::vibrating:
      return json::boolean(l.vibrating());
    case Property::busy:
      return json::boolean(l.busy());
    case Property::showAllDevices:
      return json::boolean(l.showAllDevices());
    case Property::autoReconnect:
      return json::boolean(l.autoReconnect());
// The macro turns the settings list into bare case labels, so no setting has to be listed here by
// hand. They share the final break and would give null had the table not answered already.
#define CORVANE_SETTING_CASE(setting, property) case Property::property:
      CORVANE_SETTINGS(CORVANE_SETTING_CASE)  // the settings: printed by their table, above
#undef CORVANE_SETTING_CASE
    case Property::log:
    case Property::count:
    case Property::found:
      break;
  }
  return "null";
}

namespace {
bool shownInStatus(Property p) { return p != Property::log && p != Property::found; }
}  // namespace

std::string statusJson(const IQOSManager& l) {
  std::string out = "{";
  // Relies on the Property values running from 0 to kPropertyCount - 1 without gaps.
  for (int i = 0; i < kPropertyCount; ++i) {
    const auto p = Property(i);
    if (!shownInStatus(p)) continue;
    // Beyond the opening brace something has been written, so a comma is due. Testing i instead
    // would put a comma first whenever property 0 is skipped.
    if (out.size() > 1) out += ',';
    out += json::string(propertyName(p)) + ":" + propertyJson(l, p);
  }
  return out + "}";
}

std::string statusText(const IQOSManager& l) {
  std::string out;
  for (int i = 0; i < kPropertyCount; ++i) {
    const auto p = Property(i);
    if (!shownInStatus(p)) continue;
    std::string value = propertyJson(l, p);
    // A text value that reads null still has its quotes here, so it is not mistaken for a missing
    // one. Only the outer quotes are removed below; escapes stay, so a line break in a name shows
    // as \n and each property keeps to one line.
    if (value == "null")
      value = "unknown";
    else if (value.size() >= 2 && value.front() == '"')
      value = value.substr(1, value.size() - 2);
    out += std::string(propertyName(p)) + ": " + value + "\n";
  }
  return out;
}

}  // namespace corvane
