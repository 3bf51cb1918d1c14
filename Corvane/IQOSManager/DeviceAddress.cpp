/*
 * Converts a 48-bit Bluetooth address, held in the low bits of a 64-bit integer, to and from an
 * identifier and colon-separated text. Both directions put the most significant byte first, so a
 * converted address comes back unchanged.
 */
#include "DeviceAddress.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "Bytes.h"

namespace corvane {

namespace {
constexpr std::uint8_t kAddressPrefix[10] = {0xC0, 0xA7, 0xE0, 0x00, 0x00, 0x00, 0x40, 0x00, 0x80, 0x00};
}  // namespace

Uuid identifierForAddress(std::uint64_t address) {
  Uuid u;
  std::copy(std::begin(kAddressPrefix), std::end(kAddressPrefix), u.bytes.begin());
  // The shift runs from 40 down to 0; bits above the 48th are dropped.
  for (std::size_t i = 0; i < 6; ++i) u.bytes[10 + i] = std::uint8_t(address >> (8 * (5 - i)));
  return u;
}

std::optional<std::uint64_t> addressInIdentifier(const Uuid& id) {
  if (!std::equal(std::begin(kAddressPrefix), std::end(kAddressPrefix), id.bytes.begin())) return std::nullopt;
  std::uint64_t a = 0;
  for (std::size_t i = 0; i < 6; ++i) a = (a << 8) | id.bytes[10 + i];
  return a;
}

std::optional<std::uint64_t> parseAddress(std::string_view text) {
  // Six digit pairs and five colons make 17 characters.
  if (text.size() != 17) return std::nullopt;
  std::uint64_t a = 0;
  for (std::size_t i = 0; i < 6; ++i) {
    const int high = hexDigit(text[i * 3]), low = hexDigit(text[i * 3 + 1]);
    // The last pair has no colon after it; index 17 would lie past the text.
    if (high < 0 || low < 0 || (i < 5 && text[i * 3 + 2] != ':')) return std::nullopt;
    a = (a << 8) | std::uint64_t(high * 16 + low);
  }
  return a;
}

std::string addressText(std::uint64_t address) {
  // Seventeen characters and the terminating null.
  char out[18];
  std::snprintf(out, sizeof out, "%02X:%02X:%02X:%02X:%02X:%02X", unsigned(address >> 40) & 0xFF,
                unsigned(address >> 32) & 0xFF, unsigned(address >> 24) & 0xFF, unsigned(address >> 16) & 0xFF,
                unsigned(address >> 8) & 0xFF, unsigned(address) & 0xFF);
  return out;
}

}  // namespace corvane
