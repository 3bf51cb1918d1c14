#include "CaptureFile.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace corvane {

Result<capture::Recording> readCaptureFile(const std::string& file) {
  std::error_code ec;
  std::ifstream in(file, std::ios::binary);
  if (!in || std::filesystem::is_directory(file, ec)) return Error::platform(file + ": cannot be read");
  // No capture worth replaying comes near this size; a larger file is not read into memory.
  constexpr std::uintmax_t kLargest = 256ull << 20;
  if (std::filesystem::file_size(file, ec) > kLargest) return Error::platform(file + ": not a usable capture: too large");
  const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto recording = capture::read(bytes);
  if (!recording) return Error::platform(file + ": not a usable capture: " + recording.error().localizedDescription());
  return recording;
}

}  // namespace corvane
