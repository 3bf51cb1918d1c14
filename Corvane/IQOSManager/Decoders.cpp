/*
 * Turns raw answer bytes into optional values, checking the length before any byte is indexed.
 * Most decoders read fixed offsets; the two telemetry ones walk a list of eight-byte records
 * through shared helpers, so they agree on which records count. No state is kept between calls.
 */
#include "Decoders.h"

namespace corvane {

std::optional<std::string> formatFirmware(const Bytes& b) {
  if (b.size() < 10) return std::nullopt;
  return "v" + std::to_string(b[6]) + "." + std::to_string(b[7]) + "." + std::to_string(b[8]) + "." +
         std::to_string(b[9]);
}

// The text starts at byte 4, and keepLast tells whether the final byte belongs to it. Unprintable
// bytes become dots, then dots and spaces are trimmed from both ends: 00 41 42 00 gives ".AB." and
// then "AB".
std::optional<std::string> productText(const Bytes& b, bool keepLast) {
  if (b.size() < 5) return std::nullopt;
  const std::size_t end = keepLast ? b.size() : b.size() - 1;
  std::string text;
  for (std::size_t i = 4; i < end; ++i) text.push_back(b[i] >= 0x20 && b[i] <= 0x7E ? char(b[i]) : '.');
  const auto first = text.find_first_not_of(". ");
  // Nothing legible gives an empty string, distinct from the nullopt of a short answer.
  if (first == std::string::npos) return std::string{};
  const auto last = text.find_last_not_of(". ");
  return text.substr(first, last - first + 1);
}

std::optional<bool> decodeBrightness(const Bytes& b) {
  if (b.size() < 5) return std::nullopt;
  if (b[4] == 0x64) return true;
  if (b[4] == 0x1E) return false;
  return std::nullopt;
}

std::optional<bool> decodeSwitch(const Bytes& b, std::size_t valueIndex) {
  if (b.size() <= valueIndex) return std::nullopt;
  if (b[valueIndex] == 0x00) return false;
  if (b[valueIndex] == 0x01) return true;
  return std::nullopt;
}

std::optional<VibrationSettings> decodeVibration(const Bytes& b) {
  if (b.size() < 8) return std::nullopt;
  VibrationSettings v;
  // Each byte holds two switches, in bits 0 and 4: 0x11 in byte 6 sets both of its flags.
  // chargeStart stays unset, as it comes from another answer.
  v.heatingStart = b[6] & 0x01;
  v.startingToUse = b[6] & 0x10;
  v.puffEnd = b[7] & 0x01;
  v.manuallyTerminated = b[7] & 0x10;
  return v;
}

std::optional<bool> decodeChargeStart(const Bytes& b) {
  if (b.size() < 10) return std::nullopt;
  // Byte 9 decides when it is 0x00 or 0x09; for other values byte 8 does.
  if (b[9] == 0x00) return true;
  if (b[9] == 0x09) return false;
  return b[8] == 0x01;
}

namespace {
// The announced record count, or nullopt when the answer is not a telemetry record list.
std::optional<std::size_t> telemetryRecords(const Bytes& b) {
  if (b.size() <= 5 || b[4] != 0x01 || b[5] != 0x01 || b[3] <= 9) return std::nullopt;
  // A length byte of 0x1A (26) gives (26 - 2) / 8 = 3 records. The check above guarantees at least
  // one.
  return std::size_t(b[3] - 2) / 8;
}
// A record counts only when its value and tag bytes are all inside the answer.
bool recordPresent(const Bytes& b, std::size_t k) { return b.size() >= 14 + 8 * k; }
}  // namespace

std::vector<Counter> decodeCounters(const Bytes& b) {
  std::vector<Counter> out;
  auto n = telemetryRecords(b);
  if (!n) return out;
  // Record 0 needs 14 bytes and record 1 needs 22, so a list cut short yields its complete records
  // only.
  for (std::size_t k = 0; k < *n && recordPresent(b, k); ++k)
    out.push_back({b[13 + 8 * k], static_cast<long long>(u16le(b, 10 + 8 * k))});
  return out;
}

Usage decodeUsage(const Bytes& b) {
  Usage u;
  auto n = telemetryRecords(b);
  if (!n) return u;
  for (std::size_t k = 0; k < *n && recordPresent(b, k); ++k) {
    const std::uint8_t tag = b[13 + 8 * k];
    const long long value = u16le(b, 10 + 8 * k);
    // If a tag repeats, the last record wins.
    if (tag == kPuffCountTag) u.puffCount = value;
    if (tag == kDaysUsedTag) u.daysUsed = value;
  }
  return u;
}

std::optional<long long> decodeTimestamp(const Bytes& b) {
  if (b.size() < 6) return std::nullopt;
  return static_cast<long long>(u16le(b, 4));
}

std::optional<double> decodeBatteryVoltage(const Bytes& b) {
  if (b.size() < 7) return std::nullopt;
  return u16le(b, 5) / 1000.0;
}

// Each field depends on length alone: a four-byte frame gives only the charger level.
BatteryReading decodeBatteryFrame(const Bytes& b, DeviceModel model) {
  BatteryReading r;
  if (b.size() >= 3) r.chargerBattery = b[2];  // no range check: the device's byte as it is
  if (b.size() >= 6) r.chargerVoltage = u16le(b, 4) / 1000.0;
  if (b.size() >= 7 && hasHolderOrUnknown(model)) r.holderBattery = b[6];
  return r;
}

}  // namespace corvane
