// `capture`: everything the link sends and receives, as a BTSnoop file for Wireshark, until
// interrupted or for a number of seconds.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <filesystem>

#ifdef CORVANECTL_APP_LINK
#include "AppLink.h"
#endif
#include "Capture.h"
#include "CaptureFile.h"
#include "IniPreferences.h"
#include "Session.h"
#include "StopSignals.h"

namespace corvanectl {

using namespace corvane;

namespace {

// Written whole beside the file, then put in its place; a new file is its owner's alone (a
// capture holds the device's serial number), one replaced keeps its mode.
void writeWhole(const std::filesystem::path& file, const Bytes& bytes) {
  std::error_code ec;
  std::filesystem::path target = std::filesystem::is_symlink(file, ec) ? std::filesystem::canonical(file, ec) : file;
  if (ec || target.empty()) target = file;  // a link to nothing: the link is replaced by the file
  std::string temporary = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) throw CliError(kDeviceFailed, "cannot write " + file.string() + ": " + std::strerror(errno));
  struct stat existing {};
  if (::stat(target.c_str(), &existing) == 0) ::fchmod(fd, existing.st_mode & 07777);
  std::size_t done = 0;
  int error = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n == 0 ? EIO : errno;
      break;
    }
    done += std::size_t(n);
  }
  if (!error && ::fsync(fd) != 0) error = errno;
  ::close(fd);
  if (!error && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error) {
    ::unlink(temporary.c_str());
    throw CliError(kDeviceFailed, "cannot write " + file.string() + ": " + std::strerror(error));
  }
}

}  // namespace

std::shared_ptr<const capture::Recording> loadReplay(const std::string& file) {
  auto recording = readCaptureFile(file);
  if (!recording) throw usageError(recording.error().localizedDescription());
  return std::make_shared<const capture::Recording>(std::move(recording.value()));
}

int captureCommand(const GlobalOptions& g, const Args& a) {
  if (a.positional.size() != 1) throw usageError("capture takes one file name");
  const std::filesystem::path file = a.positional[0];
  std::optional<long long> seconds;
  if (auto v = a.value("--seconds")) seconds = integerOption("--seconds", *v, 1, 24LL * 3600 * 365);
  if (g.virtualTime && !seconds) throw usageError("capture on a virtual clock needs --seconds");
  if (const std::string why = IniPreferences::unusablePath(file); !why.empty()) throw usageError(why);
  std::error_code ec;
  const auto folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  if (!std::filesystem::is_directory(folder, ec)) throw usageError("no folder " + folder.string());
  // Said now, not after an hour of capturing.
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    throw usageError("cannot write into " + folder.string() + ": " + std::strerror(errno));
  stopQuietly();  // meant to be stopped by a signal: that ends it with 0
#ifdef CORVANECTL_APP_LINK
  if (throughApp(g)) {
    catchStopSignals();
    appCapture(seconds, [&](const Bytes& bytes) { writeWhole(file, bytes); });
    return kOk;
  }
#endif

  Session s(g);
  std::vector<AirRecord> records;
  Subscription listening = s.link().listen([&](const LinkEvent& e) {
    if (e.kind == LinkEvent::Kind::air) records.push_back(e.air);
  });
  try {
    s.connectAndRefresh(g);
  } catch (const CliError&) {
    if (!s.interrupted()) throw;
  }
  // The file is rewritten whole every little while, so that a capture killed outright loses
  // only its last moments.
  constexpr Duration kCheckpoint = std::chrono::seconds(10);
  const Duration end = seconds ? s.now() + Duration(std::chrono::seconds(*seconds)) : Duration::max();
  std::size_t written = 0;
  const auto save = [&] {
    writeWhole(file, capture::write(capture::sessionOf(s.link(), records)));
    written = records.size();
  };
  save();
  while (!s.interrupted() && s.now() < end) {
    s.runUntil([] { return false; }, std::min(kCheckpoint, end - s.now()));
    if (records.size() != written && !s.interrupted()) save();
  }
  holdStopSignals();  // the last of it is written whole
  listening.reset();
  save();
  s.disconnect();
  return kOk;
}

}  // namespace corvanectl
