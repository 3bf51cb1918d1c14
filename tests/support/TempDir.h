#pragma once
// A folder of a test's own under the system's temporary folder, removed with everything in it
// when the test ends.
#include <unistd.h>

#include <filesystem>
#include <string>

namespace corvane::testing {

struct TempDir {
  explicit TempDir(const std::string& prefix = "corvane-test")
      : path(std::filesystem::temp_directory_path() /
             (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++))) {
    std::filesystem::create_directories(path);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::filesystem::path path;
  static inline int counter = 0;
};

}  // namespace corvane::testing
