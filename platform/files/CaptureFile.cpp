#include "CaptureFile.h"

#include <filesystem>
#include <fstream>

namespace corvane {

Result<capture::Recording> readCaptureFile(const std::string& file) {
  std::error_code ec;
  std::ifstream in(file, std::ios::binary);
  if (!in || std::filesystem::is_directory(file, ec)) return Error::platform(file + ": cannot be read");
  // No capture worth replaying comes near this size; a larger file is not read into memory.
  // Read up to it rather than asked for its size: a pipe has none.
  constexpr std::size_t kLargest = 256u << 20;
  Bytes bytes;
  char chunk[1 << 16];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    bytes.insert(bytes.end(), chunk, chunk + in.gcount());
    if (bytes.size() > kLargest) return Error::platform(file + ": not a usable capture: larger than 256 MiB");
  }
  if (in.bad()) return Error::platform(file + ": cannot be read");
  auto recording = capture::read(bytes);
  if (!recording) return Error::platform(file + ": not a usable capture: " + recording.error().localizedDescription());
  return recording;
}

}  // namespace corvane
