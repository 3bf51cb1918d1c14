#pragma once
// 128-bit identifiers: peripheral identifiers (Uuid) and GATT attribute types (BleUuid).
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

struct Uuid {
  std::array<std::uint8_t, 16> bytes{};

  // Standard hyphenated form, either letter case; nullopt for anything else.
  static std::optional<Uuid> parse(std::string_view text);
  static Uuid random();
  // Upper-case hyphenated text, as stored under "savedPeripheralID".
  std::string text() const;
  bool operator==(const Uuid&) const = default;
  auto operator<=>(const Uuid&) const = default;
};

// A GATT UUID. 16-bit ones live in the Bluetooth base UUID and print as four digits.
struct BleUuid {
  Uuid uuid;

  static BleUuid from16(std::uint16_t shortId);
  // "180A" or a full hyphenated UUID; nullopt otherwise.
  static std::optional<BleUuid> parse(std::string_view text);
  // "180A" for base UUIDs, the upper-case hyphenated text otherwise.
  std::string text() const;
  std::optional<std::uint16_t> shortId() const;
  bool operator==(const BleUuid&) const = default;
};

}  // namespace corvane

template <>
struct std::hash<corvane::Uuid> {
  std::size_t operator()(const corvane::Uuid& u) const noexcept {
    std::size_t h = 1469598103934665603ull;
    for (auto b : u.bytes) h = (h ^ b) * 1099511628211ull;
    return h;
  }
};
