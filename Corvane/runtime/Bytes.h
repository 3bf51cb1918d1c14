#pragma once
// Frames are plain byte vectors; these are their two text forms.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

using Bytes = std::vector<std::uint8_t>;

// Upper-case two-digit bytes joined by single blanks ("00 C0 02 23 C3"); empty for no bytes.
std::string hexString(const Bytes& bytes);
// A hex digit's value (either case), -1 for anything else.
int hexDigit(char c);

// A hand-typed frame: "0x" prefixes and the separators " ,:" are dropped, the rest must be
// an even, non-empty run of hex digit pairs. Nothing is added or changed.
std::optional<Bytes> parseHex(std::string_view text);

// Little-endian 16-bit value at index i; the caller checks the length.
inline unsigned u16le(const Bytes& b, std::size_t i) { return unsigned(b[i]) | (unsigned(b[i + 1]) << 8); }

}  // namespace corvane
