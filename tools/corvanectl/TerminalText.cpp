/*
 * Copies text byte by byte, writing control characters as printable escapes, so ESC (0x1B) becomes
 * the four characters \x1B.
 */
#include "TerminalText.h"

#include <cstdio>

namespace corvanectl {

std::string terminalSafe(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  char escape[8];
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) {
      std::snprintf(escape, sizeof escape, "\\x%02X", c);
      out += escape;
    } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      // U+0080–U+009F: the C1 controls, CSI (U+009B) among them.
      std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned char>(text[i + 1]));
      out += escape;
      ++i;
    } else {
      out += char(c);
    }
  }
  return out;
}

}  // namespace corvanectl
