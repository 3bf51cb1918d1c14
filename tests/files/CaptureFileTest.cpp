// Capture files: one written as a session goes holds, at every sync, the conversation so far, and
// ends as the file written whole would be; a replay larger than the limit is refused unread.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "CaptureFile.h"
#include "OrdinaryUser.h"
#include "SimHarness.h"
#include "TempDir.h"

using namespace corvane;
using namespace corvane::testing;
using namespace std::chrono_literals;
namespace fs = std::filesystem;
using corvane::testing::TempDir;

namespace {

Bytes contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Each exchange of the file as "<frame> -> <answer> …", read back as a replay reads it.
std::vector<std::string> exchanges(const fs::path& file) {
  auto read = readCaptureFile(file.string());
  if (!read) return {"unreadable: " + read.error().description};
  std::vector<std::string> out;
  for (const auto& e : read.value().exchanges) {
    std::string line = hexString(e.frame) + " ->";
    for (const auto& a : e.answers) line += " " + hexString(a);
    out.push_back(line);
  }
  return out;
}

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

TEST(CaptureFile, ACaptureWrittenAsItGoesHoldsTheConversationUpToEachSync) {
  TempDir dir("corvane-capture");
  const fs::path file = dir.path / "session.btsnoop";
  SimHarness h;
  // As the tool captures: records kept until the file begins, then each added as it comes.
  std::vector<AirRecord> all, early;
  std::unique_ptr<CaptureFileWriter> out;
  std::optional<capture::Stream> stream;
  Subscription recording = h.link->listen([&](const LinkEvent& e) {
    if (e.kind != LinkEvent::Kind::air) return;
    all.push_back(e.air);
    if (stream)
      stream->add(e.air, out->buffer());
    else
      early.push_back(e.air);
  });
  h.scanAndConnect();
  auto opened = CaptureFileWriter::open(file.string());
  ASSERT_TRUE(opened.ok()) << opened.error().description;
  out = std::move(opened.value());
  stream.emplace(capture::sessionOf(*h.link, early), out->buffer());
  for (const auto& r : early) stream->add(r, out->buffer());
  ASSERT_TRUE(out->sync().ok());
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  const auto read = exchanges(file);
  EXPECT_GT(read.size(), 10u) << read.front();  // the first read's, whole

  // A frame sent now is held in memory until the next sync, and in the file after it.
  h.run(h.link->sendFrame("00 C0 02 23 C3"));
  h.loop.runUntil([] { return false; }, 3s);
  EXPECT_FALSE(out->buffer().empty());
  EXPECT_EQ(exchanges(file), read);
  ASSERT_TRUE(out->sync().ok());
  EXPECT_TRUE(out->buffer().empty());
  const auto sent = exchanges(file);
  ASSERT_EQ(sent.size(), read.size() + 1);
  EXPECT_EQ(sent.back().rfind("00 C0 02 23 C3 -> 00 C0 86 23 ", 0), 0u) << sent.back();

  // Ended, it is the file written whole from the same records, byte for byte.
  stream->finish(out->buffer());
  ASSERT_TRUE(out->sync().ok());
  EXPECT_EQ(contents(file), capture::write(capture::sessionOf(*h.link, all)));
}

TEST(CaptureFile, AnExistingFileIsEmptiedInPlaceAndKeepsItsMode) {
  TempDir dir("corvane-capture");
  const fs::path file = dir.path / "old.btsnoop", link = dir.path / "link.btsnoop";
  std::ofstream(file) << "an older capture, longer than what replaces it";
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink(file, link);
  auto opened = CaptureFileWriter::open(link.string());
  ASSERT_TRUE(opened.ok()) << opened.error().description;
  opened.value()->buffer() = {'n', 'e', 'w'};
  ASSERT_TRUE(opened.value()->sync().ok());
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(contents(file), (Bytes{'n', 'e', 'w'}));
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // A folder cannot be written as a capture: said with the file's name.
  const auto folder = CaptureFileWriter::open(dir.path.string());
  ASSERT_FALSE(folder.ok());
  EXPECT_EQ(folder.error().description, "cannot write " + dir.path.string() + ": Is a directory");
}

// Another user's file in a folder open to all: not emptied, not replaced, said as the system says it.
TEST(CaptureFile, AFileTheUserCouldNotWriteInPlaceIsRefused) {
  TempDir dir("corvane-capture");
  const fs::path file = dir.path / "theirs.btsnoop";
  std::ofstream(file) << "their capture";
  fs::permissions(file, fs::perms(0644));
  fs::permissions(dir.path, fs::perms(0777));
  const int status = corvane::testing::asOrdinaryUser([&] {
    const auto opened = CaptureFileWriter::open(file.string());
    return !opened.ok() && opened.error().description == "cannot write " + file.string() + ": Permission denied" ? 0
                                                                                                                 : 1;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(contents(file), (Bytes{'t', 'h', 'e', 'i', 'r', ' ', 'c', 'a', 'p', 't', 'u', 'r', 'e'}));
}

TEST(CaptureFile, AReplayLargerThanTheLimitIsRefusedBeforeAByteOfItIsRead) {
  TempDir dir("corvane-capture");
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
