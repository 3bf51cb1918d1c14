/*
 * Converts frames to hex text and back. parseHex accepts what hexString prints, except for an
 * empty frame, whose empty text it refuses.
 */
#include "Bytes.h"

namespace corvane {

std::string hexString(const Bytes& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  if (bytes.empty()) return out;
  // Two digits and a blank per byte, less the last blank: 5 bytes take 14 characters. The return
  // above keeps the subtraction from wrapping round at zero.
  out.reserve(bytes.size() * 3 - 1);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i) out.push_back(' ');
    out.push_back(kDigits[bytes[i] >> 4]);
    out.push_back(kDigits[bytes[i] & 0x0F]);
  }
  return out;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<Bytes> parseHex(std::string_view text) {
  // Remove "0x" first, then the separators, so "0x:0x" style input still works as typed.
  std::string noPrefix;
  noPrefix.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only a lower-case x is matched; the X of "0X" stays and is refused later as a non-digit.
    if (text[i] == '0' && i + 1 < text.size() && text[i + 1] == 'x') {
      ++i;
      continue;
    }
    noPrefix.push_back(text[i]);
  }
  std::string digits;
  digits.reserve(noPrefix.size());
  for (char c : noPrefix)
    if (c != ' ' && c != ',' && c != ':') digits.push_back(c);
  // "C0 2" leaves three digits and is refused rather than padded.
  if (digits.empty() || digits.size() % 2 != 0) return std::nullopt;
  Bytes out;
  out.reserve(digits.size() / 2);
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    int hi = hexDigit(digits[i]), lo = hexDigit(digits[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(std::uint8_t(hi * 16 + lo));
  }
  return out;
}

}  // namespace corvane
