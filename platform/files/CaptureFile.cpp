#include "CaptureFile.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace corvane {

namespace {
std::string tooLarge(const std::string& file) {
  return file + ": not a usable capture: larger than " + std::to_string(kLargestReplay >> 20) + " MiB";
}
}  // namespace

Result<capture::Recording> readCaptureFile(const std::string& file) {
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) return Error::platform(file + ": cannot be read");
  // Refused by its size before it is opened: reading a huge file only to refuse it takes seconds
  // and as much memory.
  if (struct stat s{}; ::stat(file.c_str(), &s) == 0 && S_ISREG(s.st_mode) && std::uint64_t(s.st_size) > kLargestReplay)
    return Error::platform(tooLarge(file));
  std::ifstream in(file, std::ios::binary);
  if (!in) return Error::platform(file + ": cannot be read");
  // A pipe has no size, and a file may grow after it was looked at: read up to the limit, no further.
  Bytes bytes;
  char chunk[1 << 16];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    bytes.insert(bytes.end(), chunk, chunk + in.gcount());
    if (bytes.size() > kLargestReplay) return Error::platform(tooLarge(file));
  }
  if (in.bad()) return Error::platform(file + ": cannot be read");
  auto recording = capture::read(bytes);
  if (!recording) return Error::platform(file + ": not a usable capture: " + recording.error().localizedDescription());
  return recording;
}

}  // namespace corvane
