/*
 * Exercises the link's observable state: its starting values, the preferences behind it, its
 * notifications, its event log and what a disconnection clears. Most tests use LinkHarness, which
 * supplies the loop, the preferences and a simulated device. Two build IQOSManager by hand because
 * they need a stored preference or a chosen start time in place before the link exists. Time moves
 * only when a test advances the loop, so waits and time stamps are exact.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "LinkHarness.h"
#include "LinkSeam.h"

using namespace corvane;
using namespace corvane::testing;
using namespace std::chrono_literals;

TEST(LinkState, StartsWithEveryPropertyUnknownAndNoRadio) {
  LinkHarness h;
  auto& l = *h.link;
  EXPECT_EQ(l.state(), ConnState::bluetoothOff);
  EXPECT_EQ(l.model(), DeviceModel::unknown);
  EXPECT_TRUE(l.found().empty());
  EXPECT_TRUE(l.log().empty());
  EXPECT_TRUE(l.counters().empty());
  EXPECT_FALSE(l.deviceName() || l.modelNumber() || l.serialNumber() || l.softwareRevision() || l.stickFirmware() ||
               l.holderFirmware() || l.stickProduct() || l.holderProduct());
  EXPECT_FALSE(l.chargerBattery() || l.holderBattery() || l.chargerVoltage() || l.lastBatteryFrame() ||
               l.batteryVoltage() || l.puffCount() || l.daysUsed() || l.timestampRaw());
  // An optional counts as true here when it holds a value, so a setting already known to be off
  // would fail this as well.
  EXPECT_FALSE(l.brightnessHigh() || l.vibration() || l.flexPuff() || l.flexBatteryEco() || l.pauseMode() ||
               l.autoStart() || l.smartGesture() || l.locked());
  EXPECT_FALSE(l.vibrating() || l.busy() || l.showAllDevices());
  EXPECT_TRUE(l.autoReconnect());
  EXPECT_EQ(h.central->scans, 0);  // nothing scanned or connected during construction
  EXPECT_TRUE(h.central->connects.empty());
}

TEST(LinkState, AutoReconnectPreference) {
  struct Row {
    std::optional<PrefValue> stored;
    bool expected;
  };
  // Only a stored bool counts. The text "false" and the integer 0 are of other types and leave the
  // default, true.
  const Row rows[] = {{std::nullopt, true},
                      {PrefValue{false}, false},
                      {PrefValue{true}, true},
                      {PrefValue{std::string("false")}, true},
                      {PrefValue{std::int64_t{0}}, true}};
  for (const auto& r : rows) {
    EventLoop loop;
    MemoryPreferences prefs;
    // Stored before the link is built, so that the link finds it on construction.
    if (r.stored) prefs.setValue("autoReconnect", *r.stored);
    NoHaptics haptics;
    IQOSManager link(
        LinkPorts{loop, prefs, haptics, [](CentralDelegate&) { return std::make_unique<ScriptedCentral>(); }});
    EXPECT_EQ(link.autoReconnect(), r.expected);
  }
}

TEST(LinkState, AssigningAutoReconnectAlwaysWritesThePreference) {
  LinkHarness h;
  std::vector<Property> seen;
  Subscription seeing = h.link->observe([&](Property p) { seen.push_back(p); });
  // Writes are counted from here, so that those made while the harness was set up do not matter.
  const int before = h.prefs.writes;
  h.link->setAutoReconnect(true);  // same value: silent, but stored
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(h.prefs.writes, before + 1);
  h.link->setAutoReconnect(false);
  EXPECT_EQ(seen, std::vector<Property>{Property::autoReconnect});
  EXPECT_EQ(h.prefs.boolValue("autoReconnect"), false);
}

TEST(LinkState, SavedPeripheralIdMustBeAUuid) {
  LinkHarness h;
  EXPECT_FALSE(h.link->savedPeripheralID());
  // The last text has the shape of a UUID but is one digit short in its final group.
  for (const PrefValue& bad : {PrefValue{std::string("not-a-uuid")}, PrefValue{std::string("")}, PrefValue{true},
                               PrefValue{std::string("6A1F3C2E-1111-4222-8333-94445555666")}}) {
    h.prefs.setValue("savedPeripheralID", bad);
    EXPECT_FALSE(h.link->savedPeripheralID());
  }
  h.prefs.setValue("savedPeripheralID", std::string("6a1f3c2e-1111-4222-8333-944455556666"));
  // The lower-case text is accepted and compares equal to the device's id.
  EXPECT_EQ(h.link->savedPeripheralID(), h.device->id);
}

TEST(LinkState, EqualAssignmentsAreSilentListEditsAlwaysNotify) {
  LinkHarness h;
  std::vector<Property> seen;
  Subscription seeing = h.link->observe([&](Property p) { seen.push_back(p); });
  h.link->setShowAllDevices(false);
  EXPECT_TRUE(seen.empty());
  h.link->setShowAllDevices(true);
  h.link->appendLog(LogLine::Kind::info, "x");
  h.link->clearLog();
  h.link->clearLog();
  // Three log entries for one append and two clears: the second clear notifies although the log is
  // already empty.
  EXPECT_EQ(seen, (std::vector<Property>{Property::showAllDevices, Property::log, Property::log, Property::log}));
}

// A link that runs for weeks is subscribed to and released millions of times: what is released
// is gone, whether released outside a notification, from inside one, or by a wait that ended.
TEST(LinkState, ReleasedSubscriptionsLeaveNothingBehind) {
  LinkHarness h;
  h.makeReady();
  const std::size_t before = h.link->subscriptions();
  // Both handles end with each pass, which is what releases them.
  for (int i = 0; i < 10'000; ++i) {
    Subscription o = h.link->observe([](Property) {});
    Subscription l = h.link->listen([](const LinkEvent&) {});
  }
  EXPECT_EQ(h.link->subscriptions(), before);

  // Released from inside the walk: the others are still told, and the entry goes once it ends.
  std::vector<int> told;
  // Declared before it is assigned so that the callback can reach and release its own handle.
  Subscription first;
  first = h.link->observe([&](Property) {
    told.push_back(1);
    first.reset();
  });
  Subscription second = h.link->observe([&](Property) { told.push_back(2); });
  h.link->appendLog(LogLine::Kind::info, "x");
  h.link->appendLog(LogLine::Kind::info, "y");
  // The first line reaches both observers; by the second line only the second observer is left.
  EXPECT_EQ(told, (std::vector<int>{1, 2, 2}));
  // One more than before, because second is still held.
  EXPECT_EQ(h.link->subscriptions(), before + 1);

  // Waits that are met, time out or are cancelled release what they listened with.
  for (int i = 0; i < 1000; ++i) {
    CancelToken cancel;
    bool met = false;
    auto wait = h.link->launch(h.link->waitUntil([&] { return met; }, std::chrono::seconds(1), cancel));
    h.loop.advance(std::chrono::milliseconds(10));
    ASSERT_FALSE(wait.done());
    // The passes rotate through three endings: met when i % 3 is 0, cancelled when it is 1, and
    // otherwise left to reach the one-second limit.
    if (i % 3 == 0) {
      met = true;
      // The log line gives the link something to notify about, so the wait looks at met again.
      h.link->appendLog(LogLine::Kind::info, "met");
    } else if (i % 3 == 1) {
      cancel.cancel();
    }
    h.loop.runUntil([&] { return wait.done(); }, std::chrono::seconds(5));
    ASSERT_TRUE(wait.done());
    // Only a met condition gives true; a time-out and a cancellation both give false.
    EXPECT_EQ(wait.take(), i % 3 == 0);
  }
  EXPECT_EQ(h.link->subscriptions(), before + 1);

  // A handle that outlives the link has nothing left to remove (ASan sees any touch of it).
  Subscription late = h.link->listen([](const LinkEvent&) {});
  h.link.reset();
  late.reset();
}

TEST(EventLog, KeepsTheNewest500Lines) {
  LinkHarness h;
  // One line over the limit, so "1" is pushed out and "2" becomes the oldest.
  for (int i = 1; i <= 501; ++i) h.link->appendLog(LogLine::Kind::info, std::to_string(i));
  ASSERT_EQ(h.link->log().size(), 500u);
  EXPECT_EQ(h.link->log().front().text, "2");
  EXPECT_EQ(h.link->log().back().text, "501");
  for (int i = 0; i < 5000; ++i) h.link->appendLog(LogLine::Kind::rx, "y");
  EXPECT_EQ(h.link->log().size(), 500u);
  // These lines have the same text, so only the id tells them apart.
  EXPECT_NE(h.link->log()[0].id, h.link->log()[1].id);
}

TEST(EventLog, TextExportUsesLocalTimeAndKindSymbols) {
  // The export prints local time, so the zone is fixed, and tzset makes the C library take it up
  // before any line is formatted.
  setenv("TZ", "UTC", 1);
  tzset();
  // 14:03:07.512 UTC on some day.
  const WallTime start{std::chrono::seconds(1700000000 - 1700000000 % 86400 + 14 * 3600 + 3 * 60 + 7) +
                       std::chrono::milliseconds(512)};
  EventLoop loop(EventLoop::Clock::virtualTime, start);
  MemoryPreferences prefs;
  NoHaptics haptics;
  IQOSManager link(
      LinkPorts{loop, prefs, haptics, [](CentralDelegate&) { return std::make_unique<ScriptedCentral>(); }});
  EXPECT_EQ(link.logText(), "");
  link.appendLog(LogLine::Kind::info, "Bluetooth on");
  EXPECT_EQ(link.logText(), "14:03:07.512 -- Bluetooth on");
  // 07.512 plus 1.001 s gives 08.513, which checks the carry into the next second.
  loop.advance(1001ms);
  link.appendLog(LogLine::Kind::tx, "00 C0 02 23 C3");
  link.appendLog(LogLine::Kind::rx, "00 C0 86 23 64");
  link.appendLog(LogLine::Kind::error, "brightness: timeout");
  // Lines are joined by line breaks, with none after the last.
  EXPECT_EQ(link.logText(),
            "14:03:07.512 -- Bluetooth on\n14:03:08.513 TX 00 C0 02 23 C3\n14:03:08.513 RX 00 C0 86 23 64\n"
            "14:03:08.513 !! brightness: timeout");
}

TEST(LinkReset, ClearsBatteryAndSettingsKeepsIdentityUsageAndWrittenState) {
  LinkHarness h;
  h.makeReady();
  ASSERT_EQ(h.link->state(), ConnState::ready);
  // These two settings are written by the test and must outlive the disconnection, unlike those
  // checked as cleared below.
  h.run(h.link->change(Setting::smartGesture, true));
  h.run(h.link->change(Setting::locked, true));
  // Gives the battery properties something to lose.
  LinkSeam::handleBatteryValue(*h.link, *parseHex("00 00 50 00 93 0F 64"));
  // Without these two checks the later ones could pass on values that were never there.
  ASSERT_TRUE(h.link->flexPuff());
  ASSERT_TRUE(h.link->puffCount());
  h.link->didDisconnect(h.device, std::nullopt);
  // Lets the work queued by the disconnection finish before the state is read.
  h.loop.drain();
  auto& l = *h.link;
  EXPECT_FALSE(l.chargerBattery() || l.holderBattery() || l.chargerVoltage() || l.lastBatteryFrame() ||
               l.batteryVoltage());
  EXPECT_FALSE(l.brightnessHigh() || l.vibration() || l.flexPuff() || l.flexBatteryEco() || l.pauseMode() ||
               l.autoStart());
  EXPECT_EQ(l.smartGesture(), true);
  EXPECT_EQ(l.locked(), true);
  EXPECT_EQ(l.puffCount(), 1234);
  EXPECT_EQ(l.stickFirmware(), "v1.2.10.3");
  EXPECT_EQ(l.deviceName(), "IQOS ILUMA i PRIME");
  EXPECT_EQ(l.model(), DeviceModel::ilumaIPrime);
  EXPECT_EQ(l.state(), ConnState::connecting);  // the saved device is waited for again
}
