#pragma once
// Full Unicode upper-casing, including mappings to several characters ("ß" -> "SS").
#include <string>
#include <string_view>

namespace corvane {

void appendUpper(char32_t c, std::u32string& out);

// UTF-8 in, UTF-8 out; every invalid sequence becomes U+FFFD.
std::string upperUtf8(std::string_view text);
// UTF-8 decoding that replaces each invalid sequence with U+FFFD.
std::u32string decodeUtf8(std::string_view text);
std::string encodeUtf8(std::u32string_view text);
// The text as valid UTF-8: every invalid sequence replaced with U+FFFD.
inline std::string sanitizeUtf8(std::string_view text) { return encodeUtf8(decodeUtf8(text)); }

}  // namespace corvane
