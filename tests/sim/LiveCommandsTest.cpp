// The live commands that the tool and the app's bus service share, on the simulated device in
// virtual time: a whole read survives a drop at any step or fails, never succeeds with a gap;
// the failures say what happened; answers go to the caller whose frame they follow; a cancelled
// vibration is still stopped.
#include <gtest/gtest.h>

#include "LiveCommands.h"
#include "SimHarness.h"

using namespace corvane;
using namespace corvane::testing;
using namespace std::chrono_literals;
using Kind = live::Outcome::Kind;

namespace {

// Everything a whole read fills in, as text, to compare two reads.
std::string readValues(const IQOSManager& l) {
  std::string out;
  // A missing value becomes "null;", so a gap in one read shows up as different text. The
  // semicolon keeps neighbours apart: 1 then 23 gives "1;23;", while 12 then 3 gives "12;3;".
  auto add = [&](const auto& v) {
    if (!v)
      out += "null;";
    else if constexpr (std::is_same_v<std::decay_t<decltype(*v)>, std::string>)
      out += *v + ";";
    else
      out += std::to_string(*v) + ";";
  };
  add(l.stickFirmware()), add(l.holderFirmware()), add(l.stickProduct()), add(l.holderProduct());
  for (const auto& d : settingTable()) add(l.setting(d.id));
  add(l.vibration() ? std::optional<int>(l.vibration()->heatingStart) : std::nullopt);
  add(l.puffCount()), add(l.daysUsed()), add(l.timestampRaw()), add(l.batteryVoltage());
  // The counters enter the text by their number only, so two reads with equally many counters but
  // other contents compare as equal here.
  out += std::to_string(l.counters().size());
  return out;
}

// Scans, then connects with the fault set, and runs the whole read.
live::Outcome connectAndRead(SimHarness& h, const std::function<void(sim::SimFaults&)>& fault) {
  h.link->startScan();
  auto device = h.waitForDevice();
  // The fault is set after the device has been found and before connecting, so it can spoil the
  // connection and the read but not the scan.
  fault(h.central->faults);
  h.link->connect(device);
  // Nothing waits for the link to be ready first: the read starts while the connection is still
  // under way and has to cover that phase too.
  return h.run(live::readWhole(*h.link, {}));
}

}  // namespace

// An undisturbed read gives the reference text. Every frame number from 1 to 20 then gets its own
// harness, so no drop leaves state behind for the next. Comparing across harnesses works because
// each simulates the same default device with the same figures.
TEST(LiveCommands, AWholeReadSurvivesADropAtAnyFrameOrFailsButNeverSucceedsWithAGap) {
  SimHarness clean;
  ASSERT_TRUE(connectAndRead(clean, [](sim::SimFaults&) {}).ok());
  const std::string expected = readValues(*clean.link);
  for (int frame = 1; frame <= 20; ++frame) {
    SCOPED_TRACE("dropped at frame " + std::to_string(frame));
    SimHarness h;
    const live::Outcome out = connectAndRead(h, [frame](sim::SimFaults& f) { f.dropAtFrame = frame; });
    // Both endings are accepted, but a read that claims success must match the reference in full,
    // with no "null;" where the reference has a value.
    if (out.ok())
      EXPECT_EQ(readValues(*h.link), expected);
    else
      EXPECT_EQ(out.message, "Disconnected");
  }
}

TEST(LiveCommands, AWholeReadSaysWhyItFailed) {
  struct Row {
    const char* name;
    std::function<void(sim::SimFaults&)> fault;
    Kind kind;
    std::string message;
  };
  // The message column holds only the beginning that is expected. An answer that comes after 3 s
  // must end like no answer at all.
  const Row rows[] = {
      {"answers too late", [](sim::SimFaults& f) { f.answerDelay = 3s; }, Kind::failed, "Device did not answer"},
      {"silent device", [](sim::SimFaults& f) { f.silent = true; }, Kind::failed, "Device did not answer"},
      {"out of range", [](sim::SimFaults& f) { f.outOfRange = true; }, Kind::didNotConnect, ""},
      {"refused", [](sim::SimFaults& f) { f.failConnections = 1; }, Kind::failed, "Connect failed: "},
      {"no notifications", [](sim::SimFaults& f) { f.refuseNotify = true; }, Kind::failed, "Notify "},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    SimHarness h;
    const live::Outcome out = connectAndRead(h, row.fault);
    EXPECT_EQ(out.kind, row.kind);
    // Cuts the real message to the length of the expected one: for "Connect failed: " the first 16
    // characters are compared and the rest is free. The empty text of the out of range row
    // therefore matches any message, and only the kind counts there.
    EXPECT_EQ(out.message.substr(0, row.message.size()), row.message) << out.message;
  }
}

TEST(LiveCommands, AWholeReadEndsAtOnceWhenTheRadioGoesOrTheCallerCancels) {
  SimHarness h;
  h.link->startScan();
  auto device = h.waitForDevice();
  // With the device out of reach the connection stays open-ended, which gives the read something
  // to wait for when it is cancelled.
  h.central->faults.outOfRange = true;
  h.link->connect(device);
  CancelToken cancel;
  auto read = h.link->launch(live::readWhole(*h.link, cancel));
  // The condition is never true, so this just lets 2 s of virtual time pass with the read waiting.
  h.runUntil([] { return false; }, 2s);
  cancel.cancel();
  // The 10 ms limit is what "at once" means here: a read that only noticed the cancel at some
  // later timeout would fail.
  ASSERT_TRUE(h.runUntil([&] { return read.done(); }, 10ms));
  EXPECT_EQ(read.take().kind, Kind::cancelled);

  // The second read gets a token of its own, so the cancel above cannot be what ends it.
  auto again = h.link->launch(live::readWhole(*h.link, {}));
  h.central->setRadio(CentralState::poweredOff);
  ASSERT_TRUE(h.runUntil([&] { return again.done(); }, 10ms));
  EXPECT_EQ(again.take().kind, Kind::radioGone);
}

TEST(LiveCommands, AnActionCutByTheLinkIsReportedAsDisconnected) {
  SimHarness h;
  h.scanAndConnect();
  auto cut = h.link->launch(live::act(*h.link, h.link->change(Setting::brightness, false)));
  // Waiting for busy puts the drop in the middle of the change, not before it has begun.
  ASSERT_TRUE(h.runUntil([&] { return h.link->busy(); }));
  h.central->dropLink();
  ASSERT_TRUE(h.runUntil([&] { return cut.done(); }));
  EXPECT_EQ(cut.take().message, "Disconnected");

  // The counterpart: a write refused while the link holds must fail with some other message than
  // "Disconnected".
  SimHarness refusing;
  refusing.scanAndConnect();
  refusing.central->faults.refuseWrites = true;
  const live::Outcome refused =
      refusing.run(live::act(*refusing.link, refusing.link->change(Setting::brightness, false)));
  EXPECT_EQ(refused.kind, Kind::failed);
  EXPECT_NE(refused.message, "Disconnected");
}

TEST(LiveCommands, TwoSendersEachGetTheAnswersToTheirOwnFrame) {
  SimHarness h;
  h.scanAndConnect();
  auto brightness = h.link->launch(live::send(*h.link, "00 C0 02 23 C3", {}));
  auto firmware = h.link->launch(live::send(*h.link, "00 C0 00 00 00 00 00", {}));
  ASSERT_TRUE(h.runUntil([&] { return brightness.done() && firmware.done(); }));
  const live::Answers a = brightness.take(), b = firmware.take();
  ASSERT_TRUE(a.outcome.ok() && b.outcome.ok());
  // Exactly one frame each: an answer handed to the wrong sender would leave one list too long or
  // the other empty.
  ASSERT_EQ(a.frames.size(), 1u);
  ASSERT_EQ(b.frames.size(), 1u);
  // A byte takes two digits and a space, so four bytes are 11 characters and three bytes are 8.
  EXPECT_EQ(hexString(a.frames[0]).substr(0, 11), "00 C0 86 23");
  EXPECT_EQ(hexString(b.frames[0]).substr(0, 8), "00 C0 88");
}

TEST(LiveCommands, AVibrationIsStoppedWhenItsCallerGoesAndFailsWhenTheLinkGoes) {
  SimHarness h;
  h.scanAndConnect();
  CancelToken caller;
  auto vibration = h.link->launch(live::vibrateFor(*h.link, 600, caller));
  ASSERT_TRUE(h.runUntil([&] { return h.link->vibrating(); }));
  caller.cancel();
  ASSERT_TRUE(h.runUntil([&] { return vibration.done(); }, 5s));  // not after 600 s
  EXPECT_EQ(vibration.take().kind, Kind::cancelled);
  EXPECT_FALSE(h.link->vibrating());
  // The device's own state is checked besides the link's flag, because the link could clear its
  // flag without the stop ever reaching the device.
  EXPECT_FALSE(h.central->device().state.vibrating);

  // An empty token leaves the dropped link as the only thing that can end these 600 s early.
  auto cut = h.link->launch(live::vibrateFor(*h.link, 600, {}));
  ASSERT_TRUE(h.runUntil([&] { return h.link->vibrating(); }));
  h.central->dropLink();
  ASSERT_TRUE(h.runUntil([&] { return cut.done(); }, 5s));
  EXPECT_EQ(cut.take().message, "Disconnected");
}

TEST(LiveCommands, ConnectingAgainToTheDeviceOnItsWayDoesNotStartOver) {
  SimHarness h;
  h.link->startScan();
  auto device = h.waitForDevice();
  h.link->connect(device);
  h.runUntil([&] { return h.link->state() == ConnState::discovering; });
  h.link->connect(device);  // as a command does when the link is already on its way
  // Checked before the loop runs again, so it shows that the second connect itself did not move
  // the state.
  EXPECT_EQ(h.link->state(), ConnState::discovering);
  EXPECT_TRUE(h.run(live::readWhole(*h.link, {})).ok());
  // The recorded history would hold a second connecting entry if the attempt had been restarted,
  // even if the read still succeeded.
  EXPECT_EQ(std::count(h.states.begin(), h.states.end(), ConnState::connecting), 1);
}
