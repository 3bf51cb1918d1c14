// Commands that need no Bluetooth: model detection, frames, decoding, battery health.
#include <iostream>

#include "BatteryHealth.h"
#include "Catalogue.h"
#include "Commands.h"
#include "Decoders.h"
#include "Json.h"
#include "Settings.h"
#include "VibrationOptions.h"

namespace corvanectl {

using namespace corvane;

namespace {
// Leaving out --model yields DeviceModel::unknown, while a name that deviceModelFromRawValue does
// not know is a usage error, so a typing mistake never passes as "no model given".
DeviceModel modelOption(const Args& a) {
  auto text = a.value("--model");
  if (!text) return DeviceModel::unknown;
  auto model = deviceModelFromRawValue(*text);
  if (!model)
    throw usageError("unknown model '" + *text +
                     "' (ILUMA ONE, ILUMA, ILUMA PRIME, ILUMA i ONE, ILUMA i, ILUMA i PRIME or Unknown)");
  return *model;
}

// The exception ends the command here, so callers get plain bytes and have no empty result to
// handle.
Bytes hexArgument(const std::string& text) {
  auto bytes = parseHex(text);
  if (!bytes) throw usageError("Bad hex: " + text);
  return *bytes;
}

void printFrames(const std::vector<Bytes>& frames) {
  for (const auto& f : frames) std::cout << hexString(f) << '\n';
}
}  // namespace

// The words are joined first, so a device name of several words works without shell quotes.
int detectCommand(const GlobalOptions&, const Args& a) {
  if (a.positional.empty()) throw usageError("detect needs a device name");
  std::cout << rawValue(detect(join(a.positional))) << '\n';
  return kOk;
}

int hexCommand(const GlobalOptions&, const Args& a) {
  if (a.positional.empty()) throw usageError("hex needs the text of a frame");
  const auto frame = handTypedFrame(join(a.positional));
  // The result holds either a frame or an error, so value() may only be read once this check has
  // passed.
  if (!frame) throw usageError(frame.error().description);
  std::cout << hexString(frame.value()) << '\n';
  return kOk;
}

int requestsCommand(const GlobalOptions&, const Args& a) {
  if (!a.positional.empty()) throw usageError("requests takes no arguments");
  if (!a.has("--json")) {
    for (const auto& r : requests::all()) std::cout << r.name << ' ' << hexString(r.bytes) << '\n';
    return kOk;
  }
  std::string out = "[";
  for (const auto& r : requests::all()) {
    // The text starts as "[", so a size of 1 means no request has been written yet: the first gets
    // no comma, each later one does.
    if (out.size() > 1) out += ',';
    out += "{\"name\":" + json::string(r.name) + ",\"frame\":" + json::string(hexString(r.bytes)) + ",\"matcher\":[";
    // Each matcher pair becomes a two-number array: pairs (0,5) and (3,8) would print as
    // [[0,5],[3,8]].
    for (std::size_t i = 0; i < r.matches.pairs.size(); ++i) {
      if (i) out += ',';
      out += "[" + std::to_string(r.matches.pairs[i].first) + "," + std::to_string(r.matches.pairs[i].second) + "]";
    }
    out += "]}";
  }
  std::cout << out << "]\n";
  return kOk;
}

int framesCommand(const GlobalOptions&, const Args& a) {
  if (a.positional.empty()) throw usageError("frames needs what to change (see corvanectl frames --help)");
  const std::string& what = a.positional[0];
  const DeviceModel model = modelOption(a);
  const bool vibrationWord = what == "vibration";
  // lock and unlock are words of their own here; every other setting takes its value.
  const SettingDescriptor* setting = what == "lock" ? nullptr : settingByWord(what);
  // Words that take no value after them. Vibration belongs here because its choices come as
  // options, read by vibrationSettings.
  const bool fixed =
      what == "lock" || what == "unlock" || what == "vibrate-start" || what == "vibrate-stop" || vibrationWord;
  // Past this check a word that is not fixed has a descriptor. The size checks below count the
  // word itself, so "brightness high" has size 2 and passes, while "brightness" alone or with two
  // values is refused.
  if (!fixed && !setting) throw usageError("unknown frames word '" + what + "'");
  if (fixed && a.positional.size() > 1) throw usageError("'" + what + "' takes no value");
  if (!fixed && a.positional.size() < 2) throw usageError("'" + what + "' needs a value");
  if (!fixed && a.positional.size() > 2) throw usageError("too many arguments for 'frames " + what + "'");
  // Stays empty for the fixed words only; a word that needs a value has exactly two positionals by
  // now.
  const std::string value = a.positional.size() > 1 ? a.positional[1] : "";
  // With no descriptor the word must be a fixed one, so after the four tests below the last branch
  // can only be vibration. It is also the only branch that uses the model.
  if (setting)
    printFrames(setting->frames(choice(what, value, setting->onWord, setting->offWord)));
  else if (what == "lock")
    printFrames(frames::lockFrames());
  else if (what == "unlock")
    printFrames(frames::unlockFrames());
  else if (what == "vibrate-start")
    printFrames({frames::vibrateStartFrame()});
  else if (what == "vibrate-stop")
    printFrames({frames::vibrateStopFrame()});
  else
    printFrames(frames::vibrationFrames(vibrationSettings(a), model));
  return kOk;
}

int decodeCommand(const GlobalOptions&, const Args& a) {
  if (a.positional.size() < 2) throw usageError("decode needs a request name and the answer's hex");
  const std::string& name = a.positional[0];
  const DeviceModel model = modelOption(a);
  // Everything after the request name is joined, so the hex may be typed as separate groups. It is
  // parsed before the name is looked up: an unknown name with bad hex is reported as bad hex.
  const Bytes b = hexArgument(join(a.positional, 1));
  std::string out;
  if (name == "battery") {
    const BatteryReading r = decodeBatteryFrame(b, model);
    out = "{\"chargerBattery\":" + json::optional(r.chargerBattery) +
          ",\"chargerVoltage\":" + json::optional(r.chargerVoltage) +
          ",\"holderBattery\":" + json::optional(r.holderBattery) + "}";
  } else if (name == "stickFirmware" || name == "holderFirmware") {
    out = json::optional(formatFirmware(b));
  } else if (name == "stickProduct" || name == "holderProduct") {
    // Both products share one decoder; the flag is true only for the holder's.
    out = json::optional(productText(b, name == "holderProduct"));
  } else if (const SettingDescriptor* setting = settingReadBy(name)) {
    // The descriptor brings its own decoder, so a setting found by settingReadBy needs no branch
    // of its own here.
    out = json::optional(setting->decode(b));
  } else if (name == "vibration") {
    out = json::optional(decodeVibration(b), json::vibration);
  } else if (name == "chargeStartVibration") {
    out = json::optional(decodeChargeStart(b));
  } else if (name == "telemetry") {
    // The same answer is decoded twice, once for the usage figures and once for the counters, and
    // both go into one object.
    const Usage u = decodeUsage(b);
    out = "{\"counters\":" + json::counters(decodeCounters(b)) + ",\"puffCount\":" + json::optional(u.puffCount) +
          ",\"daysUsed\":" + json::optional(u.daysUsed) + "}";
  } else if (name == "timestamp") {
    out = json::optional(decodeTimestamp(b));
  } else if (name == "batteryVoltage") {
    out = json::optional(decodeBatteryVoltage(b));
  } else {
    throw usageError("unknown request '" + name + "' (see corvanectl requests, or battery)");
  }
  // No branch above tests what its decoder returned, so a known name with well-formed hex gets a
  // line of output and kOk even when the optional is empty.
  std::cout << out << '\n';
  return kOk;
}

int healthCommand(const GlobalOptions&, const Args& a) {
  if (!a.positional.empty()) throw usageError("health takes options only");
  // These stay empty for options not given, which lets batteryHealth tell a missing figure from a
  // zero.
  std::optional<double> voltage;
  std::optional<int> level;
  std::optional<long long> sticks;
  if (auto v = a.value("--voltage")) voltage = numberOption("--voltage", *v);
  if (auto v = a.value("--level")) level = int(integerOption("--level", *v, 0, 255));
  // Up to 2^53 in either direction a double holds every whole number exactly; integerOption is
  // given that range as its bounds.
  if (auto v = a.value("--sticks")) sticks = integerOption("--sticks", *v, -(1LL << 53), 1LL << 53);
  const BatteryHealthReport r = batteryHealth(voltage, level, sticks, a.has("--eco"));
  std::cout << "{\"estimatedPercent\":" << json::optional(r.estimatedPercent)
            << ",\"statusLabel\":" << json::string(r.statusLabel)
            << ",\"statusColor\":" << json::string(colorName(r.statusColor))
            << ",\"equivalentCycles\":" << json::optional(r.equivalentCycles)
            << ",\"voltage\":" << json::optional(r.voltage) << ",\"voltageStatus\":" << json::string(r.voltageStatus)
            << ",\"tip\":" << json::string(r.tip) << "}\n";
  return kOk;
}

}  // namespace corvanectl
