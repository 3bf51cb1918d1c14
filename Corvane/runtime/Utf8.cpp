/*
 * Converts between UTF-8 bytes and UTF-32 code points without ever failing: what cannot be
 * represented becomes U+FFFD in either direction. The decoder takes the expected length from the
 * lead byte and checks the continuation bytes one by one, while the encoder takes it from the code
 * point's value. The decoder only yields code points the encoder accepts unchanged, so a decode
 * followed by an encode always gives valid UTF-8.
 */
#include "Utf8.h"

namespace corvane {

std::u32string decodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    }
    int len;
    char32_t cp;
    char32_t min;
    // 0xC0 and 0xC1 could only start overlong forms, and 0xF5 upwards would pass U+10FFFF, so
    // these reach the last branch together with stray continuation bytes, one U+FFFD per byte.
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2, cp = c & 0x1F, min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3, cp = c & 0x0F, min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4, cp = c & 0x07, min = 0x10000;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // Take the longest valid prefix; a broken sequence counts as one replacement (maximal subpart).
    int taken = 1;
    bool bad = false;
    for (; taken < len; ++taken) {
      if (i + taken >= s.size()) {
        bad = true;
        break;
      }
      unsigned char cc = static_cast<unsigned char>(s[i + taken]);
      if ((cc & 0xC0) != 0x80) {
        bad = true;
        break;
      }
      // Reject overlong forms and surrogates as early as the second byte.
      if (taken == 1) {
        if ((c == 0xE0 && cc < 0xA0) || (c == 0xED && cc > 0x9F) || (c == 0xF0 && cc < 0x90) ||
            (c == 0xF4 && cc > 0x8F)) {
          bad = true;
          break;
        }
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (bad || cp < min) {
      out.push_back(0xFFFD);
      // The byte that broke the sequence is not counted in taken and is read again as a possible
      // lead: E2 82 41 gives U+FFFD, then "A".
      i += taken;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

std::string encodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t cp : text) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
      out.push_back(char(cp));
    } else if (cp < 0x800) {
      out.push_back(char(0xC0 | (cp >> 6)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(char(0xE0 | (cp >> 12)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(char(0xF0 | (cp >> 18)));
      out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

}  // namespace corvane
