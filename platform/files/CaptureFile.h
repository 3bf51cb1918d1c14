#pragma once
// Capture files: one read whole for a replay, with the file named in what is wrong with it, and
// one written as a capture goes.
#include <cstdint>
#include <memory>
#include <string>

#include "Capture.h"

namespace corvane {

// The largest capture a replay reads: hours of a busy link, far beyond any conversation worth
// replaying. A larger file is refused by its size, before a byte of it is read.
inline constexpr std::uint64_t kLargestReplay = std::uint64_t(64) << 20;

// "<file>: cannot be read" or "<file>: not a usable capture: <why>" on failure.
Result<capture::Recording> readCaptureFile(const std::string& file);

// A capture file written as it goes: what is appended to `buffer()` is written by `write` and
// put on the disk by `sync`, so that whatever stops the capture (a signal, a crash, the power)
// leaves a file that holds everything up to its last sync.
class CaptureFileWriter {
 public:
  // A new file is readable by its owner only (a capture holds the device's serial number); an
  // existing one is emptied in place, keeping its mode and its links. "cannot write <file>:
  // <why>" when it cannot be opened so.
  static Result<std::unique_ptr<CaptureFileWriter>> open(const std::string& file);
  ~CaptureFileWriter();
  CaptureFileWriter(const CaptureFileWriter&) = delete;
  CaptureFileWriter& operator=(const CaptureFileWriter&) = delete;

  // Bytes to append, held until the next write.
  Bytes& buffer() { return buffer_; }
  // Writes what the buffer holds and empties it; "cannot write <file>: <why>".
  Status write();
  // Writes, then waits until the file is on the disk.
  Status sync();

 private:
  CaptureFileWriter(std::string file, int fd) : file_(std::move(file)), fd_(fd) {}
  Error failure(int error) const;

  std::string file_;
  int fd_;
  Bytes buffer_;
};

}  // namespace corvane
