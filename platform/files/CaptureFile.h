#pragma once
// A capture file read whole for a replay, with the file named in what is wrong with it.
#include <string>

#include "Capture.h"

namespace corvane {

// "<file>: cannot be read" or "<file>: not a usable capture: <why>" on failure.
Result<capture::Recording> readCaptureFile(const std::string& file);

}  // namespace corvane
