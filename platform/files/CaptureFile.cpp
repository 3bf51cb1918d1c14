#include "CaptureFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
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

// Written in place rather than beside the file and renamed at the end: a capture runs for hours
// and is read while it grows (a Wireshark following it), and one killed outright must leave what
// it had synced under the name asked for, not in a hidden temporary file.
Result<std::unique_ptr<CaptureFileWriter>> CaptureFileWriter::open(const std::string& file) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return Error::platform("cannot write " + file + ": " + std::strerror(errno));
  return std::unique_ptr<CaptureFileWriter>(new CaptureFileWriter(file, fd));
}

CaptureFileWriter::~CaptureFileWriter() { ::close(fd_); }

Error CaptureFileWriter::failure(int error) const {
  return Error::platform("cannot write " + file_ + ": " + std::strerror(error));
}

Status CaptureFileWriter::write() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n == 0 ? EIO : errno;
      // What was written stays written; the rest would only be written out of its place.
      buffer_.clear();
      return failure(error);
    }
    done += std::size_t(n);
  }
  buffer_.clear();
  // A long capture's bursts come and go: their room is not kept for the rest of it.
  if (buffer_.capacity() > (std::size_t(1) << 20)) buffer_.shrink_to_fit();
  return ok;
}

Status CaptureFileWriter::sync() {
  if (Status written = write(); !written) return written;
  if (::fsync(fd_) != 0 && errno != EINVAL) return failure(errno);  // EINVAL: a file that cannot be synced
  return ok;
}

}  // namespace corvane
