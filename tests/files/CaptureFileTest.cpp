// Capture files: a replay larger than the limit is refused unread.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "CaptureFile.h"

using namespace corvane;
namespace fs = std::filesystem;

namespace {
struct TempDir {
  TempDir()
      : path(fs::temp_directory_path() /
             ("corvane-capture-" + std::to_string(::getpid()) + "-" + std::to_string(counter++))) {
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
  fs::path path;
  static inline int counter = 0;
};

// What this process has read from files so far.
std::uint64_t bytesRead() {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return 0;
}
}  // namespace

TEST(CaptureFile, AReplayLargerThanTheLimitIsRefusedBeforeAByteOfItIsRead) {
  TempDir dir;
  struct Row {
    std::uint64_t size;
    const char* why;
    bool read;  // whether the file is read to find out
  } rows[] = {
      {kLargestReplay, "not a usable capture: not a BTSnoop file", true},
      {kLargestReplay + 1, "not a usable capture: larger than 64 MiB", false},
      {std::uint64_t(1) << 40, "not a usable capture: larger than 64 MiB", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.size);
    const fs::path file = dir.path / "zeros.btsnoop";
    std::ofstream(file).close();      // made empty
    fs::resize_file(file, row.size);  // then sparse: nothing is written
    const std::uint64_t before = bytesRead();
    const auto read = readCaptureFile(file.string());
    const std::uint64_t taken = bytesRead() - before;
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().description, file.string() + ": " + row.why);
    if (row.read)
      EXPECT_GE(taken, row.size);
    else
      EXPECT_LT(taken, 4096u);
  }
}
