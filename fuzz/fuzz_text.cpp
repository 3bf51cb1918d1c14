// Hand-typed hex and device names: any bytes, any length, any encoding.
#include <cstdlib>

#include "DeviceModel.h"
#include "FuzzInput.h"
#include "UnicodeUpper.h"
#include "Utf8.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (auto bytes = parseHex(text)) {
    // What was accepted prints as canonical text, which reads back as the same bytes.
    auto again = parseHex(hexString(*bytes));
    if (!again || *again != *bytes) std::abort();
  }
  (void)detect(text);
  const std::string upper = upperUtf8(text);
  if (sanitizeUtf8(upper) != upper) std::abort();  // always valid UTF-8
  const std::string clean = sanitizeUtf8(text);
  if (sanitizeUtf8(clean) != clean) std::abort();
  return 0;
}
