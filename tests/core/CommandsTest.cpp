/*
 * Drives an IQOSManager through a LinkHarness, which supplies a simulated device, a clock the
 * tests move themselves, and records of writes, log lines and haptic taps. A typical test brings
 * the link to ready, replaces the device's responder or sets a write error, runs a command, and
 * then compares the manager's values with what was written. The replacement has to come after
 * makeReady, whose own reads need proper answers. The record of writes is empty once makeReady
 * returns, so counts and positions refer to the command under test alone.
 */
#include <gtest/gtest.h>

#include "LinkHarness.h"

using namespace corvane;
using namespace corvane::testing;
using namespace std::chrono_literals;

namespace {
Bytes hex(const char* text) { return *parseHex(text); }
using Names = std::vector<std::string>;
}  // namespace

TEST(Refresh, RequestListPerModel) {
  const Names identity = {"stickFirmware", "stickProduct"};
  const Names holder = {"holderFirmware", "holderProduct"};
  // Flattens groups of names into one list and keeps their order, which matters because the
  // comparison below is between ordered lists.
  auto join = [](std::initializer_list<Names> parts) {
    Names out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  const Names usage = {"telemetry", "timestamp", "batteryVoltage"};
  struct Row {
    const char* name;
    Names expected;
  };
  // Models without a holder skip the holder's two requests and the charge-start one, and the newer
  // of them adds only autoStart. Models with a holder get these, and the i models add the four
  // further settings. A name outside these families gets the longest list. The usage requests come
  // last for every model.
  const Row rows[] = {
      {"IQOS ILUMA ONE", join({identity, {"brightness", "vibration"}, usage})},
      {"IQOS ILUMA i ONE", join({identity, {"brightness", "vibration", "autoStart"}, usage})},
      {"IQOS ILUMA", join({identity, holder, {"brightness", "vibration", "chargeStartVibration"}, usage})},
      {"IQOS ILUMA PRIME", join({identity, holder, {"brightness", "vibration", "chargeStartVibration"}, usage})},
      {"IQOS ILUMA i",
       join({identity,
             holder,
             {"brightness", "vibration", "chargeStartVibration", "flexPuff", "flexBattery", "pauseMode", "autoStart"},
             usage})},
      {"IQOS ILUMA i PRIME",
       join({identity,
             holder,
             {"brightness", "vibration", "chargeStartVibration", "flexPuff", "flexBattery", "pauseMode", "autoStart"},
             usage})},
      {"IQOS 3 DUO",
       join({identity,
             holder,
             {"brightness", "vibration", "chargeStartVibration", "flexPuff", "flexBattery", "pauseMode", "autoStart"},
             usage})},
  };
  for (const auto& r : rows) {
    LinkHarness h(r.name);
    h.answerLikeDevice();
    h.connectToDiscovering();
    // Notifications being on for the command characteristic is what starts the first refresh: the
    // manager is busy as soon as this call returns.
    h.link->didUpdateNotificationState(h.device, h.device->command, std::nullopt);
    EXPECT_TRUE(h.link->busy());
    h.settle();
    EXPECT_FALSE(h.link->busy());
    EXPECT_EQ(h.requestsWritten(), r.expected) << r.name;
    // The battery level comes from a characteristic read, not from a request frame, so it is
    // missing from the list above and is checked here as the first read.
    EXPECT_EQ(h.device->reads.front(), gatt::batteryCharacteristic());
  }
}

TEST(Refresh, StoresEveryDecodedValue) {
  LinkHarness h("IQOS ILUMA i PRIME");
  h.makeReady();
  auto& l = *h.link;
  EXPECT_EQ(l.stickFirmware(), "v1.2.10.3");
  EXPECT_EQ(l.stickProduct(), "P0001234");
  EXPECT_EQ(l.holderFirmware(), "v2.0.4.1");
  EXPECT_EQ(l.holderProduct(), "C0009876");
  EXPECT_EQ(l.brightnessHigh(), true);
  EXPECT_EQ(l.vibration(), (VibrationSettings{true, false, true, false, true}));
  EXPECT_EQ(l.flexPuff(), true);
  EXPECT_EQ(l.flexBatteryEco(), false);
  EXPECT_EQ(l.pauseMode(), false);
  EXPECT_EQ(l.autoStart(), true);
  EXPECT_EQ(l.puffCount(), 1234);
  EXPECT_EQ(l.daysUsed(), 187);
  EXPECT_EQ(l.counters().size(), 4u);
  // The value is sent low byte first: the log line below shows 3C 5A, which is read as 0x5A3C.
  EXPECT_EQ(l.timestampRaw(), 0x5A3C);
  EXPECT_EQ(l.batteryVoltage(), 3.987);
  auto texts = h.logTexts();
  EXPECT_NE(std::find_if(texts.begin(), texts.end(),
                         [](auto& t) { return t.rfind("timestamp raw: 00 C0 80 02 3C 5A", 0) == 0; }),
            texts.end());
}

TEST(Refresh, ShortVibrationAnswerSkipsChargeStartAndKeepsTheValue) {
  LinkHarness h("IQOS ILUMA PRIME");
  h.makeReady();
  // Kept for comparison, since the refresh below must leave exactly this value in place.
  const auto before = h.link->vibration();
  ASSERT_TRUE(before);
  h.device->responder = [&](const Bytes& f) -> std::vector<Bytes> {
    // Bytes 1 to 3 satisfy the vibration matcher, so the request counts as answered, but seven
    // bytes are too few to decode.
    if (f == requests::vibration().bytes) return {hex("00 08 84 23 10 00 11")};
    return h.sim.handleFrame(f);
  };
  h.run(h.link->refresh());
  EXPECT_EQ(h.link->vibration(), before);
  auto sent = h.requestsWritten();
  // The charge-start request is only sent after a vibration answer that decodes, as its result is
  // stored inside that value. The next line shows that the refresh still carries on to its last
  // request.
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "chargeStartVibration"), 0);
  EXPECT_EQ(sent.back(), "batteryVoltage");
}

TEST(Refresh, MatchedAnswersThatDoNotDecodeClearTheirValues) {
  LinkHarness h("IQOS ILUMA i PRIME");
  h.makeReady();
  h.device->responder = [&](const Bytes& f) -> std::vector<Bytes> {
    auto answers = h.sim.handleFrame(f);
    for (auto& a : answers) a.resize(4);  // header only: matched, never decodable
    return answers;
  };
  const auto timestampLines = [&] {
    auto texts = h.logTexts();
    return std::count_if(texts.begin(), texts.end(), [](auto& t) { return t.rfind("timestamp raw: ", 0) == 0; });
  };
  // The refresh in makeReady has already logged a timestamp, so the test compares counts instead
  // of expecting no such line.
  const auto linesBefore = timestampLines();
  h.run(h.link->refresh());
  auto& l = *h.link;
  EXPECT_EQ(timestampLines(), linesBefore) << "an undecodable timestamp writes no line";
  // Each operand is tested for holding a value, not for being true, so a stored false for
  // brightness or eco would also fail here.
  EXPECT_FALSE(l.stickFirmware() || l.stickProduct() || l.holderFirmware() || l.holderProduct() || l.brightnessHigh() ||
               l.flexBatteryEco() || l.batteryVoltage());
  EXPECT_TRUE(l.counters().empty());
  EXPECT_EQ(l.flexPuff(), true);  // its matcher needs byte 4: the request timed out and kept the value
  EXPECT_TRUE(l.vibration());     // never touched by an answer that does not decode
  // The puff count and the raw timestamp outlive an answer that does not decode, while the list of
  // counters is emptied.
  EXPECT_EQ(l.puffCount(), 1234);
  EXPECT_EQ(l.timestampRaw(), 0x5A3C);
}

TEST(Refresh, ChargeStartFailureLeavesItUnknown) {
  LinkHarness h("IQOS ILUMA PRIME");
  h.makeReady();
  h.device->responder = [&](const Bytes& f) -> std::vector<Bytes> {
    // No answer at all to this one request makes it time out, while the vibration request before
    // it is answered as usual.
    if (f == requests::chargeStartVibration().bytes) return {};
    return h.sim.handleFrame(f);
  };
  h.run(h.link->refresh());
  ASSERT_TRUE(h.link->vibration());
  // The alerts are stored and only this part becomes unknown. Writing such a value back sends no
  // charge-start list, so the device's own setting is left alone.
  EXPECT_EQ(h.link->vibration()->chargeStart, std::nullopt);
}

TEST(Refresh, WhileNotConnectedEverythingFailsAtOnceQuietly) {
  LinkHarness h;
  std::vector<bool> busy;
  // Records the busy flag at each change; the subscription is held in a variable so that it lasts
  // for the whole test.
  Subscription busyness = h.link->observe([&](Property p) {
    if (p == Property::busy) busy.push_back(h.link->busy());
  });
  const Duration start = h.loop.now();
  h.run(h.link->refresh());
  // The clock has not moved, so no request waited for a timeout. Nothing is logged either, and
  // busy rises and falls exactly once for the whole refresh.
  EXPECT_EQ(h.loop.now(), start);
  EXPECT_TRUE(h.link->log().empty());
  EXPECT_EQ(busy, (std::vector<bool>{true, false}));
}

TEST(Setters, WriteThenReadBack) {
  struct Row {
    const char* label;
    std::function<Task<Status>(IQOSManager&)> set;
    std::function<std::optional<bool>(IQOSManager&)> get;
    bool requested;
    const char* readBack;
  };
  // Each requested value is the opposite of the one the simulator starts with, as
  // StoresEveryDecodedValue shows, so an unchanged value can't pass for a successful write.
  const Row rows[] = {
      {"brightness low", [](IQOSManager& l) { return l.change(Setting::brightness, false); },
       [](IQOSManager& l) { return l.brightnessHigh(); }, false, "brightness"},
      {"flexpuff off", [](IQOSManager& l) { return l.change(Setting::flexPuff, false); },
       [](IQOSManager& l) { return l.flexPuff(); }, false, "flexPuff"},
      {"eco on", [](IQOSManager& l) { return l.change(Setting::flexBattery, true); },
       [](IQOSManager& l) { return l.flexBatteryEco(); }, true, "flexBattery"},
      {"pause on", [](IQOSManager& l) { return l.change(Setting::pauseMode, true); },
       [](IQOSManager& l) { return l.pauseMode(); }, true, "pauseMode"},
      {"autostart off", [](IQOSManager& l) { return l.change(Setting::autoStart, false); },
       [](IQOSManager& l) { return l.autoStart(); }, false, "autoStart"},
  };
  for (const auto& r : rows) {
    LinkHarness h;
    h.makeReady();
    EXPECT_EQ(h.run(r.set(*h.link)), ok) << r.label;
    EXPECT_EQ(r.get(*h.link), r.requested) << r.label;
    // The last request written must be the setting's own read-back, which proves that the stored
    // value was asked for after the write.
    EXPECT_EQ(h.requestsWritten().back(), r.readBack) << r.label;
  }
}

TEST(Setters, UndecodableReadBackStoresTheRequestedValue) {
  LinkHarness h;
  h.makeReady();
  h.device->responder = [&](const Bytes& f) -> std::vector<Bytes> {
    // Matches the brightness request, but byte 4 is 50, which is neither the 64 written for high
    // nor the 1E written for low, so it decodes to nothing.
    if (f == requests::brightness().bytes) return {hex("00 C0 86 23 50")};
    return h.sim.handleFrame(f);
  };
  h.run(h.link->change(Setting::brightness, false));
  // The write was acknowledged and the device did answer, so the requested value is kept. During a
  // refresh the same kind of answer clears the value instead.
  EXPECT_EQ(h.link->brightnessHigh(), false);
  EXPECT_EQ(hexString(h.device->writes[0].frame), "00 C0 46 23 1E 00 00 00 E1");
  EXPECT_EQ(h.device->writes.size(), 4u);  // three frames, then the read-back
}

TEST(Setters, ReadBackTimeoutFailsExceptForAutoStart) {
  LinkHarness h;
  h.makeReady();
  // Writes are still acknowledged; only the notifications that would answer the read-back are
  // gone.
  h.device->responder = [](const Bytes&) { return std::vector<Bytes>{}; };
  const auto flexBefore = h.link->flexPuff();
  h.run(h.link->change(Setting::flexPuff, !*flexBefore));
  EXPECT_EQ(h.link->flexPuff(), flexBefore);
  auto texts = h.logTexts();
  ASSERT_GE(texts.size(), 2u);
  // A failed read-back leaves two lines: the request's own under its catalogue name, then the
  // action's under the setting's label.
  EXPECT_EQ(texts[texts.size() - 2], "flexPuff: timeout");
  EXPECT_EQ(texts.back(), "FlexPuff: Device did not answer");

  const int taps = h.haptics.taps;
  h.run(h.link->change(Setting::autoStart, false));
  // Auto start takes the requested value even without an answer. Only the request's timeout is
  // logged, and the tap below shows that the action counts as a success.
  EXPECT_EQ(h.link->autoStart(), false);
  EXPECT_EQ(h.logTexts().back(), "autoStart: timeout");
  EXPECT_EQ(h.haptics.taps, taps + 1);
}

TEST(Setters, FailedWriteChangesNothing) {
  LinkHarness h;
  h.makeReady();
  // The error stays set, so it also fails the smart gesture's write further down.
  h.device->ackError = Error::platform("Writing is not permitted.");
  const auto before = h.link->pauseMode();
  // The platform's text is passed on unchanged as the error of the action.
  EXPECT_EQ(h.run(h.link->change(Setting::pauseMode, !*before)).error().description, "Writing is not permitted.");
  EXPECT_EQ(h.link->pauseMode(), before);
  EXPECT_EQ(h.run(h.link->change(Setting::smartGesture, true)).error().description, "Writing is not permitted.");
  // Nothing reads the smart gesture from the device, so it is unknown until a write succeeds, and
  // a failed one leaves it so.
  EXPECT_EQ(h.link->smartGesture(), std::nullopt);
}

TEST(Setters, SmartGestureAndLockStoreWhatWasWritten) {
  LinkHarness h;
  h.makeReady();
  EXPECT_TRUE(h.run(h.link->change(Setting::smartGesture, false)).ok());
  EXPECT_EQ(h.link->smartGesture(), false);
  // Drops the smart gesture's frame so that the comparison below sees the lock frames alone.
  h.device->writes.clear();
  EXPECT_TRUE(h.run(h.link->change(Setting::locked, true)).ok());
  EXPECT_EQ(h.link->locked(), true);
  // Exactly the lock frames and no read-back: the stored value rests on the acknowledged writes.
  // The simulator's own state confirms that they took effect.
  EXPECT_EQ(h.device->framesWritten(), frames::lockFrames());
  EXPECT_TRUE(h.sim.state.locked);
  EXPECT_TRUE(h.run(h.link->change(Setting::locked, false)).ok());
  EXPECT_EQ(h.link->locked(), false);
}

TEST(Setters, VibrationOnAPrimeWritesEightFramesThenReadsBoth) {
  LinkHarness h("IQOS ILUMA PRIME");
  h.makeReady();
  const VibrationSettings wanted{true, true, false, false, true};
  h.link->clearLog();
  EXPECT_TRUE(h.run(h.link->setVibration(wanted)).ok());
  // Eight frames are the alert frame and the seven of the charge-start on list; the two read-backs
  // bring the total to ten.
  ASSERT_EQ(h.device->writes.size(), 10u);
  std::vector<Bytes> expected = frames::vibrationFrames(wanted, DeviceModel::ilumaPrime);
  const auto written = h.device->framesWritten();
  EXPECT_EQ(std::vector<Bytes>(written.begin(), written.begin() + 8), expected);
  // Consecutive frames of the list must be at least 80 ms apart. Only the gaps between the eight
  // are checked, not the one before the read-back.
  for (int i = 1; i < 8; ++i) EXPECT_GE(h.device->writes[i].at - h.device->writes[i - 1].at, Duration(80ms));
  // The first name is not a read-back: the seventh of the eight frames has the same bytes as that
  // request. The last two are the real read-backs, in the order the decoding needs, with vibration
  // first.
  EXPECT_EQ(h.requestsWritten(), (Names{"chargeStartVibration", "vibration", "chargeStartVibration"}));
  EXPECT_EQ(h.link->vibration(), wanted);
}

TEST(Setters, VibrationReadBackRules) {
  {  // no holder: the decoded value without chargeStart, and no charge-start request
    LinkHarness h("IQOS ILUMA ONE");
    h.makeReady();
    EXPECT_TRUE(h.run(h.link->setVibration({false, false, true, true, std::nullopt})).ok());
    EXPECT_EQ(h.link->vibration(), (VibrationSettings{false, false, true, true, std::nullopt}));
    EXPECT_EQ(h.requestsWritten(), Names{"vibration"});
  }
  {  // undecodable read-back: what was asked, chargeStart included
    LinkHarness h("IQOS ILUMA i");
    h.makeReady();
    h.device->responder = [&](const Bytes& f) -> std::vector<Bytes> {
      // Just the four bytes the matcher tests, so the request is answered but there is nothing to
      // decode.
      if (f == requests::vibration().bytes) return {hex("00 08 84 23")};
      return h.sim.handleFrame(f);
    };
    const VibrationSettings wanted{true, false, false, false, false};
    EXPECT_TRUE(h.run(h.link->setVibration(wanted)).ok());
    EXPECT_EQ(h.link->vibration(), wanted);
  }
  {  // the charge-start read fails: still a success, chargeStart unknown
    LinkHarness h("IQOS ILUMA i");
    h.makeReady();
    h.device->responder = [&](const Bytes& f) -> std::vector<Bytes> {
      if (f == requests::chargeStartVibration().bytes) return {};
      return h.sim.handleFrame(f);
    };
    // The write asks for no charge-start change, and the read-back that would fill in the device's
    // value goes unanswered. That does not fail the action, because the alerts themselves were
    // read.
    EXPECT_TRUE(h.run(h.link->setVibration({true, false, false, false, std::nullopt})).ok());
    EXPECT_EQ(h.link->vibration(), (VibrationSettings{true, false, false, false, std::nullopt}));
  }
}

TEST(Actions, BusyTapAndErrorLineUnderTheirLabel) {
  LinkHarness h;
  std::vector<bool> busy;
  Subscription busyness = h.link->observe([&](Property p) {
    if (p == Property::busy) busy.push_back(h.link->busy());
  });
  h.run(h.link->change(Setting::smartGesture, true));
  EXPECT_EQ(h.logTexts(), Names{"SmartGesture: Not connected"});  // under the table's label
  EXPECT_EQ(h.haptics.taps, 0);
  // Checked before makeReady, as the refresh that follows a connection toggles busy too and would
  // add to this list.
  EXPECT_EQ(busy, (std::vector<bool>{true, false}));
  h.makeReady();
  h.run(h.link->change(Setting::smartGesture, true));
  EXPECT_EQ(h.haptics.taps, 1);
  EXPECT_FALSE(h.link->busy());
}

TEST(FindDevice, StartThenAutomaticStop) {
  LinkHarness h;
  h.makeReady();
  // Spawned, not run to its end, so that the test can move the clock while the automatic stop is
  // still pending.
  h.link->spawn(h.link->startVibration(10));
  h.loop.advance(1s);
  EXPECT_TRUE(h.link->vibrating());
  EXPECT_TRUE(h.sim.state.vibrating);
  h.loop.advance(9s);
  EXPECT_TRUE(h.link->vibrating());  // the stop comes ten seconds after the start frame was written
  h.loop.advance(1s);
  EXPECT_FALSE(h.link->vibrating());
  EXPECT_FALSE(h.sim.state.vibrating);
  // Comparing the whole list shows that the automatic stop is sent once and that nothing is read
  // back.
  EXPECT_EQ(h.device->framesWritten(), (std::vector<Bytes>{frames::vibrateStartFrame(), frames::vibrateStopFrame()}));
}

TEST(FindDevice, ManualStopCancelsTheAutomaticOne) {
  LinkHarness h;
  h.makeReady();
  h.link->spawn(h.link->startVibration(10));
  h.loop.advance(3s);
  h.link->spawn(h.link->stopVibration());
  // Well past the ten seconds of the original start, so a stop still armed would show up as a
  // second stop frame.
  h.loop.advance(30s);
  EXPECT_FALSE(h.link->vibrating());
  EXPECT_EQ(h.device->framesWritten(), (std::vector<Bytes>{frames::vibrateStartFrame(), frames::vibrateStopFrame()}));
}

TEST(FindDevice, RestartArmsOnlyTheNewestStop) {
  LinkHarness h;
  h.makeReady();
  h.link->spawn(h.link->startVibration(10));
  h.link->spawn(h.link->startVibration(10));  // pressed twice before the first start frame went out
  h.loop.advance(15s);
  auto written = h.device->framesWritten();
  // Fifteen seconds cover the deadlines of both presses, so a single stop frame shows that the
  // second press disarmed the first one's stop.
  EXPECT_EQ(std::count(written.begin(), written.end(), frames::vibrateStopFrame()), 1);
}

TEST(FindDevice, FailuresLeaveVibratingAsItWas) {
  LinkHarness h;
  h.link->spawn(h.link->startVibration(10));
  h.loop.advance(20s);
  EXPECT_FALSE(h.link->vibrating());
  // One line even after twenty seconds: a start that failed arms no automatic stop, which would
  // otherwise have logged a failure of its own.
  EXPECT_EQ(h.logTexts(), Names{"vibrate: Not connected"});
  h.makeReady();
  h.link->spawn(h.link->startVibration(10));
  h.loop.advance(1s);
  h.device->ackError = Error::platform("Writing is not permitted.");
  h.link->spawn(h.link->stopVibration());
  h.loop.advance(1s);
  // The stop frame failed, so the device was not told to stop, and the flag goes on saying that it
  // vibrates.
  EXPECT_TRUE(h.link->vibrating());
  EXPECT_EQ(h.logTexts().back(), "vibrate stop: Writing is not permitted.");
  h.link->didDisconnect(h.device, std::nullopt);  // the link reset ends it without a frame
  h.loop.drain();
  EXPECT_FALSE(h.link->vibrating());
}

TEST(SendFrame, GoodTextIsWrittenAsTypedBadTextIsLogged) {
  LinkHarness h;
  h.makeReady();
  h.link->clearLog();
  h.link->spawn(h.link->sendFrame("00 c0 02 23 c3"));
  h.loop.advance(1s);
  EXPECT_EQ(h.device->framesWritten(), std::vector<Bytes>{hex("00 C0 02 23 C3")});
  ASSERT_EQ(h.logTexts().size(), 2u);
  // The log shows the frame in upper case although it was typed in lower case, because it prints
  // the parsed bytes.
  EXPECT_EQ(h.logTexts()[0], "00 C0 02 23 C3");
  // Only the start is compared, so further text after these bytes in the line is allowed.
  EXPECT_EQ(h.logTexts()[1].rfind("00 C0 86 23 64", 0), 0u);
  EXPECT_EQ(h.link->log()[1].kind, LogLine::Kind::rx);
  h.link->spawn(h.link->sendFrame(" 00 C0 0 "));
  h.loop.advance(1s);
  // The text is echoed exactly as typed, outer spaces included, which is why two spaces follow the
  // colon.
  EXPECT_EQ(h.logTexts().back(), "Bad hex:  00 C0 0 ");
  EXPECT_EQ(h.link->log().back().kind, LogLine::Kind::error);
  // Still only the first frame: bad text is refused before anything reaches the device.
  EXPECT_EQ(h.device->writes.size(), 1u);
}

TEST(SendFrame, AFrameCarriesAtMostWhatOneWriteHolds) {
  // Builds n zero bytes as hex digits without spaces, a form that sendFrame accepts as well.
  const auto zeros = [](std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += "00";
    return text;
  };
  struct Row {
    std::size_t bytes;
    bool written;
  } rows[] = {{kLongestFrame, true}, {kLongestFrame + 1, false}, {4 * kLongestFrame, false}};
  // The rows sit on both sides of the limit: 512 bytes are written, 513 and 2048 are refused.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.bytes);
    LinkHarness h;
    h.makeReady();
    h.link->spawn(h.link->sendFrame(zeros(row.bytes)));
    h.loop.advance(1s);
    // A frame that is too long is neither cut short nor split: nothing of it is written.
    EXPECT_EQ(h.device->framesWritten(), row.written ? std::vector<Bytes>{Bytes(row.bytes, 0)} : std::vector<Bytes>{});
    if (!row.written) {
      // The limit is spelled out as text here while the rows follow kLongestFrame, so a change to
      // the constant has to be made here too.
      EXPECT_EQ(h.logTexts().back(), "a frame carries at most 512 bytes (one write), not " + std::to_string(row.bytes));
      EXPECT_EQ(h.link->log().back().kind, LogLine::Kind::error);
    }
  }
}
