#pragma once
// Full Unicode upper-casing, including mappings to several characters ("ß" -> "SS").
#include <string>
#include <string_view>

namespace corvane {

void appendUpper(char32_t c, std::u32string& out);

// UTF-8 in, UTF-8 out; every invalid sequence becomes U+FFFD.
std::string upperUtf8(std::string_view text);

}  // namespace corvane
