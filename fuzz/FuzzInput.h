/*
 * Hands out a borrowed byte range from the front, moving data and size together, so that an
 * exhausted input gives zeros or shorter pieces.
 */
#pragma once
// Takes typed pieces off the front of a fuzz input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Bytes.h"

struct FuzzInput {
  const std::uint8_t* data;
  std::size_t size;
  std::uint8_t byte() {
    if (!size) return 0;
    --size;
    return *data++;
  }
  corvane::Bytes take(std::size_t n) {
    // Asking for more than is left gives what is left.
    n = n < size ? n : size;
    corvane::Bytes out(data, data + n);
    data += n;
    size -= n;
    return out;
  }
  corvane::Bytes rest() { return take(size); }
  std::string text() {
    auto b = rest();
    return std::string(b.begin(), b.end());
  }
};
