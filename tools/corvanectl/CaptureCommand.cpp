// `capture`: everything the link sends and receives, as a BTSnoop file for Wireshark, until
// interrupted or for a number of seconds.
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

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

// How often what was captured is put on the disk: a capture killed outright, or a machine that
// goes down, loses at most these last seconds. Between syncs, a burst is written out once this
// much of it is waiting, so that a busy link holds little in memory.
constexpr std::chrono::seconds kSyncEvery{3};
constexpr std::size_t kLargestWaiting = std::size_t(64) << 10;

std::unique_ptr<CaptureFileWriter> openCaptureFile(const std::filesystem::path& file) {
  auto opened = CaptureFileWriter::open(file.string());
  if (!opened) throw CliError(kDeviceFailed, opened.error().localizedDescription());
  return std::move(opened.value());
}

void check(const Status& written) {
  if (!written) throw CliError(kDeviceFailed, written.error().localizedDescription());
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
    // Opened with the first part the app gives: the app quitting before it leaves no file.
    std::unique_ptr<CaptureFileWriter> out;
    appCapture(seconds, kSyncEvery, [&](const Bytes& part) {
      if (part.empty() && !out) return;
      if (!out) out = openCaptureFile(file);
      out->buffer().insert(out->buffer().end(), part.begin(), part.end());
      check(out->sync());
    });
    return kOk;
  }
#endif

  // The records that come before the file begins (the connection's, the first read's); once it
  // has begun, each goes into it as it comes, and only what is not written yet is held. Made
  // before the session, so that they outlive its link, whatever ends the command.
  std::vector<AirRecord> early;
  std::unique_ptr<CaptureFileWriter> out;
  std::optional<capture::Stream> stream;
  Session s(g);
  Subscription listening = s.link().listen([&](const LinkEvent& e) {
    if (e.kind != LinkEvent::Kind::air) return;
    if (stream)
      stream->add(e.air, out->buffer());
    else
      early.push_back(e.air);
  });
  try {
    s.connectAndRefresh(g);
  } catch (const CliError&) {
    if (!s.interrupted()) throw;
  }
  // Begun once the device is read: its name, address and table are then known, and a
  // connection that failed has left an earlier file as it was.
  out = openCaptureFile(file);
  stream.emplace(capture::sessionOf(s.link(), early), out->buffer());
  for (const auto& r : early) stream->add(r, out->buffer());
  early = {};
  check(out->sync());
  const Duration end = seconds ? s.now() + Duration(std::chrono::seconds(*seconds)) : Duration::max();
  Duration nextSync = s.now() + kSyncEvery;
  while (!s.interrupted() && s.now() < end) {
    s.runUntil([&] { return out->buffer().size() >= kLargestWaiting; }, std::min(nextSync, end) - s.now());
    if (s.now() >= nextSync) {
      check(out->sync());
      nextSync = s.now() + kSyncEvery;
    } else {
      check(out->write());
    }
  }
  holdStopSignals();  // the last of it is written whole
  listening.reset();
  stream->finish(out->buffer());
  check(out->sync());
  s.disconnect();
  return kOk;
}

}  // namespace corvanectl
