#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "IniPreferences.h"
#include "OrdinaryUser.h"
#include "TempDir.h"

using namespace corvane;
namespace fs = std::filesystem;
using corvane::testing::TempDir;

namespace {
void write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }
std::string read(const fs::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

TEST(IniPreferences, ValuesRoundTripWithTheirTypes) {
  TempDir dir("corvane-prefs");
  const auto file = dir.path / "sub" / "Corvane.conf";
  {
    IniPreferences p(file);
    p.setValue("autoReconnect", false);
    p.setValue("savedPeripheralID", std::string("6A1F3C2E-1111-4222-8333-944455556666"));
    p.setValue("lastRecordedPuffCount", std::int64_t{1234});
    p.setValue("lastPuffTimestamp", 1765900000.25);
    p.setValue("odd", std::string("say \"true\"\\ = [x]\n"));
    p.setValue("looksBoolean", std::string("true"));
    EXPECT_TRUE(p.lastError().empty());
  }
  IniPreferences p(file);
  EXPECT_EQ(p.boolValue("autoReconnect"), false);
  EXPECT_EQ(p.stringValue("savedPeripheralID"), "6A1F3C2E-1111-4222-8333-944455556666");
  EXPECT_EQ(p.intValue("lastRecordedPuffCount"), 1234);
  EXPECT_EQ(p.doubleValue("lastPuffTimestamp"), 1765900000.25);
  EXPECT_EQ(p.stringValue("odd"), "say \"true\"\\ = [x]\n");
  EXPECT_EQ(p.stringValue("looksBoolean"), "true");
  p.remove("autoReconnect");
  EXPECT_FALSE(IniPreferences(file).value("autoReconnect"));
}

TEST(IniPreferences, HandEditedFilesReadAsWellAsTheyCan) {
  TempDir dir("corvane-prefs");
  const auto file = dir.path / "Corvane.conf";
  write(file,
        "; a comment\n[General]\nautoReconnect=yes\nAutoReconnect=false\nsavedPeripheralID=not a uuid\n"
        "lastRecordedPuffCount=-5\nhuge=999999999999999999999999\nnoEquals\n=empty key\n"
        "[Other]\nautoReconnect=false\n[General]\nlastPuffTimestamp=1e400\ntruncated=\"unfinished");
  IniPreferences p(file);
  EXPECT_FALSE(p.boolValue("autoReconnect"));      // "yes" is not a boolean: the caller's default applies
  EXPECT_EQ(p.boolValue("AutoReconnect"), false);  // keys are case-sensitive, so this is another key
  EXPECT_EQ(p.stringValue("savedPeripheralID"), "not a uuid");
  EXPECT_EQ(p.intValue("lastRecordedPuffCount"), -5);
  EXPECT_FALSE(p.intValue("huge"));                  // too big for a number: text
  EXPECT_FALSE(p.doubleValue("lastPuffTimestamp"));  // out of range: text, not infinity
  EXPECT_EQ(p.stringValue("truncated"), "\"unfinished");
}

TEST(IniPreferences, TruncatedFilesKeepWhatIsWhole) {
  TempDir dir("corvane-prefs");
  const auto file = dir.path / "Corvane.conf";
  for (const char* text :
       {"[Gen", "[General]\nautoRec", "[General]\nautoReconnect=fal", "[General]\nsavedPeripheralID=\"6A1F"}) {
    write(file, text);
    IniPreferences p(file);
    EXPECT_FALSE(p.boolValue("autoReconnect")) << text;  // the caller's default applies
    EXPECT_FALSE(p.intValue("savedPeripheralID")) << text;
  }
}

TEST(IniPreferences, MissingOrUnreadableFileMeansDefaults) {
  TempDir dir("corvane-prefs");
  IniPreferences missing(dir.path / "none.conf");
  EXPECT_FALSE(missing.value("autoReconnect"));
  IniPreferences directory(dir.path);  // a directory where the file should be
  EXPECT_FALSE(directory.value("autoReconnect"));
  directory.setValue("autoReconnect", true);
  EXPECT_FALSE(directory.lastError().empty());
  EXPECT_EQ(directory.boolValue("autoReconnect"), true);  // kept in memory
}

TEST(IniPreferences, WritesReplaceTheFileWholeAndLeaveNoTemporaryFiles) {
  TempDir dir("corvane-prefs");
  const auto file = dir.path / "Corvane.conf";
  IniPreferences p(file);
  for (int i = 0; i < 50; ++i) p.setValue("lastRecordedPuffCount", std::int64_t{i});
  EXPECT_EQ(read(file), "[General]\nlastRecordedPuffCount=49\n");
  int entries = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(dir.path)) ++entries;
  EXPECT_EQ(entries, 1);
}

// Another user's file in a folder open to all: renaming over it would succeed, so the write is
// refused before, as the system refuses writing it in place, and the file stays theirs as it was.
TEST(IniPreferences, AFileTheUserCouldNotWriteInPlaceIsNeverReplaced) {
  TempDir dir("corvane-prefs");
  const auto file = dir.path / "Corvane.conf";
  write(file, "[General]\nautoReconnect=true\n");
  fs::permissions(file, fs::perms(0644));
  fs::permissions(dir.path, fs::perms(0777));
  struct stat before {};
  ASSERT_EQ(::stat(file.c_str(), &before), 0);
  const int status = corvane::testing::asOrdinaryUser([&] {
    IniPreferences p(file);
    p.setValue("autoReconnect", false);
    return p.lastError() == "Cannot write " + file.string() + ": Permission denied" ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
  struct stat after {};
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(read(file), "[General]\nautoReconnect=true\n");
  int entries = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(dir.path)) ++entries;
  EXPECT_EQ(entries, 1);
}

// Two writers on one file (the app and the tool, or two runs): each write changes its own key
// in what is on disk now, so neither loses the other's; a lock left by a dead owner is taken over.
TEST(IniPreferences, WritersKeepEachOthersKeysAndTakeOverAStaleLock) {
  TempDir dir("corvane-prefs");
  const fs::path file = dir.path / "Corvane.conf";
  IniPreferences first(file), second(file);
  first.setValue("selectedDeviceSkin", std::string("garnet"));
  second.setValue("savedPeripheralID", std::string("C0A7E000-0000-4000-8000-C0A7E0000001"));
  first.setValue("autoReconnect", false);
  second.remove("missing");
  IniPreferences reread(file);
  EXPECT_EQ(reread.stringValue("selectedDeviceSkin"), "garnet");
  EXPECT_EQ(reread.stringValue("savedPeripheralID"), "C0A7E000-0000-4000-8000-C0A7E0000001");
  EXPECT_EQ(reread.boolValue("autoReconnect"), false);
  EXPECT_EQ(first.stringValue("savedPeripheralID"), "C0A7E000-0000-4000-8000-C0A7E0000001")
      << "a write brings in what others saved";

  write(dir.path / "Corvane.conf.lock", "999999999\nCorvane\nnowhere\n");  // no such process
  first.setValue("selectedDeviceSkin", std::string("violet"));
  EXPECT_TRUE(first.lastError().empty()) << first.lastError();
  EXPECT_EQ(IniPreferences(file).stringValue("selectedDeviceSkin"), "violet");
  EXPECT_FALSE(fs::exists(dir.path / "Corvane.conf.lock"));
}
