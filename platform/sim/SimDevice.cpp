/*
 * Plays the device's side of the frame protocol: a frame is compared whole with the set of
 * accepted ones, then decoded by its leading bytes, and it either changes `state` or is answered
 * from it. Writes get no answer, so their effect shows only in what a later request returns. The
 * comparison has to come first, because the decoder reads fixed positions without looking at the
 * length. Battery values take a separate path: they are built from the same state on demand, with
 * no request frame.
 */
#include "SimDevice.h"

#include <algorithm>
#include <set>

namespace corvane::sim {

namespace {
// Every frame the device accepts, stored whole like the app stores them.
const std::set<Bytes>& knownFrames() {
  // Built on the first call and then shared by all simulated devices, whatever their model;
  // features a model lacks are sorted out later, in answer().
  static const std::set<Bytes> k = [] {
    std::set<Bytes> s;
    for (const auto& r : requests::all()) s.insert(r.bytes);
    for (bool v : {false, true}) {
      for (auto& f : frames::brightnessFrames(v)) s.insert(f);
      s.insert(frames::flexPuffFrame(v));
      s.insert(frames::flexBatteryEcoFrame(v));
      s.insert(frames::pauseModeFrame(v));
      s.insert(frames::autoStartFrame(v));
      s.insert(frames::smartGestureFrame(v));
    }
    for (auto* list : {&frames::lockFrames(), &frames::unlockFrames(), &frames::chargeStartOnFrames(),
                       &frames::chargeStartOffFrames()})
      s.insert(list->begin(), list->end());
    s.insert(frames::vibrateStartFrame());
    s.insert(frames::vibrateStopFrame());
    // Sixteen on/off combinations of four alerts, one bit each: i = 10 gives true, false, true,
    // false. The optional fifth field stays empty because the charge-start choice travels in the
    // frames listed above.
    for (int i = 0; i < 16; ++i)
      s.insert(frames::vibrationAlertFrame({bool(i & 8), bool(i & 4), bool(i & 2), bool(i & 1), std::nullopt}));
    return s;
  }();
  return k;
}

// The device's own check byte; the app never looks at it.
Bytes sealed(Bytes b) {
  // XOR over all bytes, starting from 0x5A: 00 08 84 25 00 gets F3 appended.
  std::uint8_t x = 0x5A;
  for (auto v : b) x ^= v;
  b.push_back(x);
  return b;
}

// One SplitMix64 step, with unsigned arithmetic that wraps, so neighbouring seeds still give very
// different figures.
std::uint64_t mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}
}  // namespace

// detect() reads the member because the parameter has already been moved from; this needs name_ to
// stay declared before model_ in the class.
SimDevice::SimDevice(std::string name, std::uint64_t seed) : name_(std::move(name)), model_(detect(name_)) {
  if (!hasHolderFeatures()) state.vibration.chargeStart.reset();
  if (seed) {  // a seed varies the figures, never the layout
    auto r = mix(seed);
    // The remainders bound the figures: charger 20 to 99, holder 10 to 100, millivolts 3600 to
    // 4199, sticks below 9000, days below 900. The timestamp is cut to 16 bits because its answer
    // carries two bytes.
    state.chargerLevel = int(20 + r % 80);
    state.holderLevel = int(10 + (r >> 8) % 91);
    state.chargerMillivolts = int(3600 + (r >> 16) % 600);
    state.sticks = int((r >> 24) % 9000);
    state.daysUsed = int((r >> 40) % 900);
    state.timestamp = int((r >> 48) & 0xFFFF);
  }
}

bool SimDevice::hasHolderFeatures() const { return hasHolderOrUnknown(model_); }
bool SimDevice::hasIHolderFeatures() const { return isIHolderOrUnknown(model_); }
bool SimDevice::hasIGenerationFeatures() const { return isIGeneration(model_) || model_ == DeviceModel::unknown; }

// Carries no check byte, unlike the sealed answers. Millivolts go low byte first: the default 3987
// is 0x0F93, sent as 93 0F.
Bytes SimDevice::batteryFrame() const {
  Bytes b{0x00,
          0x00,
          std::uint8_t(state.chargerLevel),
          std::uint8_t(state.charging ? 0x01 : 0x00),
          std::uint8_t(state.chargerMillivolts & 0xFF),
          std::uint8_t(state.chargerMillivolts >> 8)};
  if (hasHolderFeatures()) b.push_back(std::uint8_t(state.holderLevel));
  return b;
}

// The holder loses 7 points a stick and stops at 0, so a full one is empty after fifteen; the
// count goes on rising regardless.
void SimDevice::useStick() {
  ++state.sticks;
  state.holderLevel = std::max(0, state.holderLevel - 7);
}

void SimDevice::chargeTick() {
  if (!state.charging) return;
  // The caps hold level and voltage separately: from the defaults, 78 reaches 100 after 22 steps,
  // while 3987 mV needs 54 to reach 4200.
  state.chargerLevel = std::min(100, state.chargerLevel + 1);
  state.chargerMillivolts = std::min(4200, state.chargerMillivolts + 4);
  if (hasHolderFeatures()) state.holderLevel = std::min(100, state.holderLevel + 2);
}

std::vector<Bytes> SimDevice::handleFrame(const Bytes& frame, AnswerDamage damage) {
  if (!knownFrames().count(frame)) return {};
  // The frame takes effect before any damage is applied, so a damaged answer still reflects an
  // undamaged state.
  auto answers = answer(frame);
  for (auto& a : answers) {
    // The minimum keeps resize() from padding an answer that is already shorter than four bytes.
    if (damage == AnswerDamage::shortened) a.resize(std::min<std::size_t>(a.size(), 4));
    // The first four bytes survive, so the answer can still be matched to its request while its
    // content and check byte are overwritten: 00 C0 86 23 64 and its check byte become 00 C0 86 23
    // 50 50.
    if (damage == AnswerDamage::garbled)
      for (std::size_t i = 4; i < a.size(); ++i) a[i] = 0x50;
  }
  return answers;
}

std::vector<Bytes> SimDevice::answer(const Bytes& f) {
  auto& s = state;
  // Call only with a frame that handleFrame has matched. A new entry in knownFrames() must be long
  // enough for every position its branch reads.
  const std::uint8_t unit = f[1], op = f[2], reg = f[3];
  auto fw = [](std::uint8_t addr, const Firmware& v) {
    return sealed({0x00, addr, 0x88, 0x00, 0x00, 0x00, v.major, v.minor, v.patch, v.build});
  };
  auto text = [](Bytes head, const std::string& t) {
    head.insert(head.end(), t.begin(), t.end());
    return head;
  };
  // Two-frame messages: only the first part carries the charge-start choice.
  if (f[0] == 0x01 && unit == 0xC9 && op == 0x4F) {
    // Zero means on here, the reverse of the other switches.
    if (hasHolderFeatures()) s.vibration.chargeStart = f[10] == 0x00;
    return {};
  }
  if (f[0] != 0x00) return {};

  if (unit == 0xC0) {
    if (op == 0x00 && reg == 0x00) return {fw(0xC0, s.stickFirmware)};
    if (op == 0x00 && reg == 0x03) return {sealed(text({0x00, 0xC0, 0x88, 0x03}, s.stickProduct))};
    if (op == 0x02 && reg == 0x23)
      return {sealed({0x00, 0xC0, 0x86, 0x23, std::uint8_t(s.brightnessHigh ? 0x64 : 0x1E)})};
    if (op == 0x46 && reg == 0x23) s.brightnessHigh = f[4] == 0x64;
    if (op == 0x45 && reg == 0x22) s.vibrating = f[4] == 0x01;
    if (op == 0x10 && reg == 0x02)
      return {sealed({0x00, 0xC0, 0x80, 0x02, std::uint8_t(s.timestamp & 0xFF), std::uint8_t(s.timestamp >> 8)})};
    if (op == 0x00 && reg == 0x21)
      return {sealed({0x00, 0xC0, 0x88, 0x21, 0x00, std::uint8_t(s.chargerMillivolts & 0xFF),
                      std::uint8_t(s.chargerMillivolts >> 8)})};
    return {};
  }
  if (unit == 0xD2) {
    if (!hasIHolderFeatures()) return {};
    if (op == 0x05) return {sealed({0x00, 0x90, 0x85, 0x22, 0x03, std::uint8_t(s.flexPuff)})};
    // The switch sits at f[5], after a selector byte, as in the answer above.
    if (op == 0x45) s.flexPuff = f[5] == 0x01;
    return {};
  }
  if (unit != 0xC9) return {};
  // The holder unit.
  if (op == 0x00 && reg == 0x00)
    return hasHolderFeatures() ? std::vector<Bytes>{fw(0x08, s.holderFirmware)} : std::vector<Bytes>{};
  if (op == 0x00 && reg == 0x03)
    return hasHolderFeatures() ? std::vector<Bytes>{text({0x00, 0x08, 0x88, 0x03}, s.holderProduct)}
                               : std::vector<Bytes>{};
  if (op == 0x00 && reg == 0x23) {
    // Two alerts share a byte, in bits 0 and 4: both on gives 0x11, only the second 0x10. The
    // write below reads the same bits at the same positions, 6 and 7, so the two must change
    // together.
    const auto a = std::uint8_t((s.vibration.heatingStart ? 0x01 : 0) | (s.vibration.startingToUse ? 0x10 : 0));
    const auto b = std::uint8_t((s.vibration.puffEnd ? 0x01 : 0) | (s.vibration.manuallyTerminated ? 0x10 : 0));
    return {sealed({0x00, 0x08, 0x84, 0x23, 0x10, 0x00, a, b})};
  }
  if (op == 0x44 && reg == 0x23) {
    s.vibration.heatingStart = f[6] & 0x01;
    s.vibration.startingToUse = f[6] & 0x10;
    s.vibration.puffEnd = f[7] & 0x01;
    s.vibration.manuallyTerminated = f[7] & 0x10;
    return {};
  }
  if (op == 0x07 && reg == 0x04) {
    if (!hasHolderFeatures()) return {};
    const bool on = s.vibration.chargeStart.value_or(false);
    // f[4] is echoed from the request. The choice shows in the last two bytes before the check
    // byte: 01 00 for on, 00 09 for off.
    return {sealed({0x00, 0x08, 0x8B, 0x04, f[4], 0x00, 0x00, 0x00, std::uint8_t(on ? 0x01 : 0x00),
                    std::uint8_t(on ? 0x00 : 0x09)})};
  }
  if (op == 0x00 && reg == 0x25) {
    if (!hasIHolderFeatures()) return {};
    return {sealed({0x00, 0x08, 0x84, 0x25, std::uint8_t(s.flexBatteryEco)})};
  }
  if (op == 0x44 && reg == 0x25) {
    if (hasIHolderFeatures()) s.flexBatteryEco = f[4] == 0x01;
    return {};
  }
  // One register holds several settings, and f[4] selects which; each selector has its own model
  // check.
  if (op == 0x07 && reg == 0x24) {
    if (f[4] == 0x02 && hasIHolderFeatures())
      return {sealed({0x00, 0x08, 0x87, 0x24, 0x02, std::uint8_t(s.pauseMode)})};
    if (f[4] == 0x01 && hasIGenerationFeatures())
      return {sealed({0x00, 0x08, 0x87, 0x24, 0x01, std::uint8_t(s.autoStart)})};
    return {};
  }
  if (op == 0x47 && reg == 0x24) {
    if (f[4] == 0x02 && hasIHolderFeatures()) s.pauseMode = f[5] == 0x01;
    if (f[4] == 0x01 && hasIGenerationFeatures()) s.autoStart = f[5] == 0x01;
    if (f[4] == 0x04 && hasIGenerationFeatures()) s.smartGesture = f[5] == 0x01;
    return {};
  }
  if (op == 0x44 && reg == 0x04) {
    s.locked = f[4] == 0x02;
    return {};
  }
  if (op == 0x00 && reg == 0x04)
    return {
        sealed({0x00, 0x08, 0x84, 0x04, std::uint8_t(s.locked ? 0x02 : 0x00), std::uint8_t(s.locked ? 0xFF : 0x00)})};
  if (op == 0x10 && reg == 0x02) {
    // Four eight-byte records: value (little-endian), a spare byte, the tag, four spare bytes.
    Bytes t{0x00, 0x08, 0x90, 0x22, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00};
    // With the default 1234 sticks (0x04D2) the first record is D2 04 00 8E 00 00 00 00. Only the
    // low 16 bits of a value are sent, so 65536 would read as 0.
    const std::pair<std::uint8_t, int> records[] = {
        {0x8E, s.sticks}, {0x17, s.daysUsed}, {0x21, s.sticks / 20}, {0x42, 3}};
    for (auto [tag, value] : records) {
      Bytes r{std::uint8_t(value & 0xFF), std::uint8_t((value >> 8) & 0xFF), 0x00, tag, 0x00, 0x00, 0x00, 0x00};
      t.insert(t.end(), r.begin(), r.end());
    }
    return {sealed(t)};
  }
  return {};
}

}  // namespace corvane::sim
