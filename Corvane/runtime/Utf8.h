#pragma once
// The UTF-8 codec: names and texts from the air are bytes that need not be valid UTF-8.
#include <string>
#include <string_view>

namespace corvane {

// Decoding that replaces each invalid sequence with U+FFFD.
std::u32string decodeUtf8(std::string_view text);
std::string encodeUtf8(std::u32string_view text);
// The text as valid UTF-8: every invalid sequence replaced with U+FFFD.
inline std::string sanitizeUtf8(std::string_view text) { return encodeUtf8(decodeUtf8(text)); }

}  // namespace corvane
