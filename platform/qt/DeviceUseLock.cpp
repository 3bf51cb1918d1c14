#include "DeviceUseLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>

namespace corvane {

void DeviceUseLock::hold(const std::string& address) {
  if (fd_ >= 0) return;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return;
  std::string name;
  for (const char c : address)
    if (c != ':') name += c;
  const std::string path = std::string(runtime) + "/corvane-device-" + name + ".lock";
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ >= 0 && ::flock(fd_, LOCK_SH) != 0) release();
}

bool DeviceUseLock::alone() {
  if (fd_ < 0) return true;
  const bool alone = ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
  // Shared again either way (a conversion that failed may have let go of it): holding it
  // exclusively would keep the next process from taking its own.
  ::flock(fd_, LOCK_SH);
  return alone;
}

void DeviceUseLock::release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace corvane
