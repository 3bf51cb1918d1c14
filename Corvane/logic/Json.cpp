/*
 * Builds JSON text by plain concatenation, each function returning one finished value as a string.
 * Text is first made valid UTF-8 and then escaped byte by byte, while the keys are fixed literals
 * that need no escaping. Nothing is kept between calls.
 */
#include "Json.h"

#include <charconv>
#include <cstdio>

#include "Utf8.h"

namespace corvane::json {

std::string string(std::string_view text) {
  const std::string valid = corvane::sanitizeUtf8(text);
  std::string out = "\"";
  for (std::size_t i = 0; i < valid.size(); ++i) {
    const char c = valid[i];
    // U+007F and the C1 controls (U+0080–U+009F, CSI among them) are escaped too: a name from
    // the air must not steer the terminal that shows it.
    const auto next = i + 1 < valid.size() ? static_cast<unsigned char>(valid[i + 1]) : 0;
    if (c == '\x7F' || (static_cast<unsigned char>(c) == 0xC2 && next >= 0x80 && next <= 0x9F)) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c == '\x7F' ? 0x7F : next);
      out += buf;
      // The escape already covers the second byte; copying it as well would leave a stray
      // continuation byte in the output.
      if (c != '\x7F') ++i;
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned char>(c));
          out += buf;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::string number(double value) {
  char buf[64];
  // The decimal point is a dot whatever the locale, and the shortest form of a double always fits
  // in 64 bytes, so ec is not consulted.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, end);
}

std::string vibration(const corvane::VibrationSettings& v) {
  return "{\"heatingStart\":" + boolean(v.heatingStart) + ",\"startingToUse\":" + boolean(v.startingToUse) +
         ",\"puffEnd\":" + boolean(v.puffEnd) + ",\"manuallyTerminated\":" + boolean(v.manuallyTerminated) +
         ",\"chargeStart\":" + optional(v.chargeStart) + "}";
}

std::string counters(const std::vector<corvane::Counter>& list) {
  std::string out = "[";
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i) out += ',';
    out += "{\"tag\":" + std::to_string(list[i].tag) + ",\"value\":" + std::to_string(list[i].value) + "}";
  }
  return out + "]";
}

}  // namespace corvane::json
