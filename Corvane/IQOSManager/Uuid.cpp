/*
 * Converts 128-bit identifiers between text and bytes, makes random ones, and shortens Bluetooth
 * UUIDs to 16 bits where they allow it. Bytes are kept in the order they are printed, so parsing,
 * printing and the base UUID comparison share the same indexes.
 */
#include "Uuid.h"

#include <random>

namespace corvane {

namespace {
constexpr char kDigits[] = "0123456789ABCDEF";
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
// Base UUID 0000xxxx-0000-1000-8000-00805F9B34FB.
constexpr std::array<std::uint8_t, 16> kBase = {0,    0,    0,    0,    0x00, 0x00, 0x10, 0x00,
                                                0x80, 0x00, 0x00, 0x80, 0x5F, 0x9B, 0x34, 0xFB};
}  // namespace

// The length check keeps text[i + 1] in range: the last pair starts at 34. With four hyphens taken
// out, 32 digits fill exactly 16 bytes.
std::optional<Uuid> Uuid::parse(std::string_view text) {
  if (text.size() != 36) return std::nullopt;
  Uuid u;
  std::size_t b = 0;
  for (std::size_t i = 0; i < 36;) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (text[i] != '-') return std::nullopt;
      ++i;
      continue;
    }
    int hi = hexDigit(text[i]), lo = hexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    u.bytes[b++] = std::uint8_t(hi * 16 + lo);
    i += 2;
  }
  return u;
}

Uuid Uuid::random() {
  // Seeded once, on the first call; later calls continue the same sequence.
  static std::mt19937_64 rng{std::random_device{}()};
  Uuid u;
  for (int half = 0; half < 2; ++half) {
    auto v = rng();
    for (int i = 0; i < 8; ++i) u.bytes[half * 8 + i] = std::uint8_t(v >> (8 * i));
  }
  // Only the top bits are replaced: 0xFF becomes 0x4F here and 0xBF in byte 8.
  u.bytes[6] = std::uint8_t((u.bytes[6] & 0x0F) | 0x40);  // version 4
  u.bytes[8] = std::uint8_t((u.bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  return u;
}

std::string Uuid::text() const {
  std::string out;
  out.reserve(36);
  for (std::size_t i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
    out.push_back(kDigits[bytes[i] >> 4]);
    out.push_back(kDigits[bytes[i] & 0x0F]);
  }
  return out;
}

// The short id goes in high byte first: 0x180A sets byte 2 to 0x18 and byte 3 to 0x0A.
BleUuid BleUuid::from16(std::uint16_t shortId) {
  BleUuid b;
  b.uuid.bytes = kBase;
  b.uuid.bytes[2] = std::uint8_t(shortId >> 8);
  b.uuid.bytes[3] = std::uint8_t(shortId & 0xFF);
  return b;
}

std::optional<BleUuid> BleUuid::parse(std::string_view text) {
  if (text.size() == 4) {
    unsigned v = 0;
    for (char c : text) {
      int d = hexDigit(c);
      if (d < 0) return std::nullopt;
      v = v * 16 + unsigned(d);
    }
    // Four hex digits reach at most 0xFFFF, so the cast loses nothing.
    return from16(std::uint16_t(v));
  }
  auto u = Uuid::parse(text);
  if (!u) return std::nullopt;
  return BleUuid{*u};
}

std::optional<std::uint16_t> BleUuid::shortId() const {
  // Bytes 0 and 1 must be zero too, so an id needing more than 16 bits is not cut short.
  for (std::size_t i = 0; i < 16; ++i)
    if (i != 2 && i != 3 && uuid.bytes[i] != kBase[i]) return std::nullopt;
  return std::uint16_t((uuid.bytes[2] << 8) | uuid.bytes[3]);
}

std::string BleUuid::text() const {
  if (auto s = shortId()) {
    std::string out(4, '0');
    // Fills from the right, lowest four bits first, over the zeros: 0x180A gives A, 0, 8, 1 and
    // reads "180A".
    for (int i = 0; i < 4; ++i) out[3 - i] = kDigits[(*s >> (4 * i)) & 0xF];
    return out;
  }
  return uuid.text();
}

}  // namespace corvane
