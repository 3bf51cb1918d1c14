#pragma once
// A capture file read whole for a replay, with the file named in what is wrong with it.
#include <cstdint>
#include <string>

#include "Capture.h"

namespace corvane {

// The largest capture a replay reads: hours of a busy link, far beyond any conversation worth
// replaying. A larger file is refused by its size, before a byte of it is read.
inline constexpr std::uint64_t kLargestReplay = std::uint64_t(64) << 20;

// "<file>: cannot be read" or "<file>: not a usable capture: <why>" on failure.
Result<capture::Recording> readCaptureFile(const std::string& file);

}  // namespace corvane
