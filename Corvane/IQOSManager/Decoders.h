#pragma once
// Pure decoders of the device's answers. They never fail: a short or unexpected answer
// decodes as absent.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Bytes.h"
#include "Catalogue.h"

namespace corvane {

struct Counter {
  std::uint8_t tag = 0;
  long long value = 0;
  bool operator==(const Counter&) const = default;
};

struct Usage {
  std::optional<long long> puffCount;
  std::optional<long long> daysUsed;
};

std::optional<std::string> formatFirmware(const Bytes& b);
std::optional<std::string> productText(const Bytes& b, bool keepLast);
std::optional<bool> decodeBrightness(const Bytes& b);
std::optional<bool> decodeSwitch(const Bytes& b, std::size_t valueIndex);
std::optional<VibrationSettings> decodeVibration(const Bytes& b);
std::optional<bool> decodeChargeStart(const Bytes& b);
std::vector<Counter> decodeCounters(const Bytes& b);
Usage decodeUsage(const Bytes& b);
std::optional<long long> decodeTimestamp(const Bytes& b);
std::optional<double> decodeBatteryVoltage(const Bytes& b);

// The vendor battery frame: charger level (byte 2), cell voltage (u16le(4), millivolts) and,
// on models with a holder (or unknown ones), the holder level (byte 6). Absent when too short.
struct BatteryReading {
  std::optional<int> chargerBattery;
  std::optional<double> chargerVoltage;
  std::optional<int> holderBattery;
};
BatteryReading decodeBatteryFrame(const Bytes& b, DeviceModel model);

// Telemetry tags the link understands.
inline constexpr std::uint8_t kPuffCountTag = 0x8E;
inline constexpr std::uint8_t kDaysUsedTag = 0x17;

}  // namespace corvane
