/*
 * Drives the request queue and the writes beneath it through answers, time-outs, lost
 * acknowledgements and disconnections. startRequest launches a request without waiting for it; the
 * test then plays the device, acknowledging writes and sending notifications by hand, and advances
 * the loop's clock between the steps. The result and the moment it came are left in a shared
 * Outcome. Requests run one at a time in the order they were queued, so several tests start two
 * and check that the end of the first lets the second go out. LinkSeam gives access to the link's
 * inner calls.
 */
#include <gtest/gtest.h>

#include "LinkHarness.h"
#include "LinkSeam.h"

using namespace corvane;
using namespace corvane::testing;
using namespace std::chrono_literals;

namespace {
Bytes hex(const char* text) { return *parseHex(text); }

struct Outcome {
  // Empty until the request ends, so a test can tell a request still running from one that failed.
  std::optional<Result<Bytes>> result;
  Duration at{};
};
// The request is taken by value because the coroutine goes on after startRequest has returned. The
// link and the loop are references and must outlive it.
Task<void> timedRequest(IQOSManager& link, EventLoop& loop, IQOSRequest req, std::shared_ptr<Outcome> out) {
  auto r = co_await LinkSeam::enqueue(link, LinkSeam::request(link, std::move(req), IQOSManager::kRequestTimeout));
  out->result.emplace(std::move(r));
  out->at = loop.now();
}
// The outcome is shared between the running coroutine and the test, so it stays valid whichever
// lets go of it first.
std::shared_ptr<Outcome> startRequest(LinkHarness& h, const IQOSRequest& req) {
  auto out = std::make_shared<Outcome>();
  h.link->launch(timedRequest(*h.link, h.loop, req, out));
  return out;
}
}  // namespace

TEST(RequestEngine, AnswerOneSecondAfterTheWriteIsReturnedAndTheTimeoutStaysSilent) {
  LinkHarness h;
  h.makeReady(false);
  // From here on writes stay unacknowledged until the test calls acknowledge().
  h.device->autoAck = false;
  h.link->clearLog();
  // A baseline, since the link may have timers of its own running.
  const std::size_t timersBefore = h.loop.timersPending();
  auto out = startRequest(h, requests::stickFirmware());
  h.loop.drain();
  ASSERT_EQ(h.device->writes.size(), 1u);
  h.loop.advance(30ms);
  h.device->acknowledge();
  h.loop.advance(1s);
  h.device->notify(hex("00 C0 88 00 00 00 01 02 0A 03 FF"));
  h.loop.drain();
  ASSERT_TRUE(out->result && out->result->ok());
  EXPECT_EQ(h.loop.timersPending(), timersBefore) << "the answer disarms the request's time-out";
  EXPECT_EQ(hexString(out->result->value()), "00 C0 88 00 00 00 01 02 0A 03 FF");
  // Passes the moment at which the time-out would have fired; the log below must show no line from
  // it.
  h.loop.advance(5s);
  EXPECT_EQ(h.logTexts(), (std::vector<std::string>{"00 C0 00 00 00 00 00", "00 C0 88 00 00 00 01 02 0A 03 FF"}));
  EXPECT_FALSE(h.link->requestPending());
}

TEST(RequestEngine, NoAnswerTimesOutTwoAndAHalfSecondsAfterTheWriteCompleted) {
  LinkHarness h;
  h.makeReady(false);
  h.device->autoAck = false;
  h.link->clearLog();
  const Duration start = h.loop.now();
  auto out = startRequest(h, requests::stickFirmware());
  h.loop.advance(400ms);
  h.device->acknowledge();  // the write completes 400 ms in
  // The 2.5 s run from the acknowledgement at 400 ms, not from the start. At 2899 ms the request
  // is still open, and the next 2 ms take it past its limit.
  h.loop.advance(2499ms);
  EXPECT_FALSE(out->result);
  h.loop.advance(2ms);
  ASSERT_TRUE(out->result);
  EXPECT_EQ(out->result->error(), Error::timeout());
  // 400 ms plus 2500 ms. The time is taken when the request ends, so the extra millisecond does
  // not show.
  EXPECT_EQ(out->at - start, Duration(2900ms));
  EXPECT_EQ(h.link->log().front().kind, LogLine::Kind::tx);
  EXPECT_EQ(h.link->log().back().kind, LogLine::Kind::error);
  EXPECT_EQ(h.link->log().back().text, "stickFirmware: timeout");
}

TEST(RequestEngine, UnmatchedAndUnaskedNotificationsAreOnlyLogged) {
  LinkHarness h;
  h.makeReady(false);
  h.link->clearLog();
  h.device->notify(hex("00 C0 86 23 64"));  // nothing pending
  auto out = startRequest(h, requests::stickFirmware());
  h.loop.advance(100ms);
  h.device->notify(hex("00 C0 86 23 64"));  // an answer to another request
  h.loop.drain();
  EXPECT_FALSE(out->result);
  EXPECT_TRUE(h.link->requestPending());
  // A notification that matches no pending request sets no property, even though it would decode
  // as a brightness.
  EXPECT_EQ(h.link->brightnessHigh(), std::nullopt);
  h.device->notify(hex("00 C0 88 00 00 00 01 02 0A 03"));
  h.loop.drain();
  ASSERT_TRUE(out->result && out->result->ok());
  auto texts = h.logTexts();
  // Both the unasked and the unmatched notification are in the log.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "00 C0 86 23 64"), 2);
}

TEST(RequestEngine, LateAnswerAfterTimeoutGoesToNobody) {
  LinkHarness h;
  h.makeReady(false);
  auto first = startRequest(h, requests::brightness());
  auto second = startRequest(h, requests::stickFirmware());
  // The two run one after the other: by 2.7 s brightness has used up its 2.5 s and stickFirmware
  // has been waiting for about 0.2 s.
  h.loop.advance(2700ms);
  ASSERT_TRUE(first->result);
  EXPECT_FALSE(first->result->ok());
  h.device->notify(hex("00 C0 86 23 64"));  // brightness, too late; stickFirmware is now pending
  h.loop.drain();
  // The late brightness answer must not end the request that is now pending.
  EXPECT_FALSE(second->result);
  h.loop.advance(3s);
  ASSERT_TRUE(second->result);
  EXPECT_EQ(second->result->error(), Error::timeout());
}

TEST(RequestEngine, DisconnectionCutsOffTheRequestAtOnceAndItsTimeoutPassesSilently) {
  LinkHarness h;
  h.makeReady(false);
  h.link->clearLog();
  const std::size_t timersBefore = h.loop.timersPending();
  auto out = startRequest(h, requests::stickFirmware());
  h.loop.advance(500ms);
  // The platform's own error is not passed on: the request ends with disconnected() whatever the
  // reason given here.
  h.link->didDisconnect(h.device, Error::platform("gone"));
  h.loop.drain();
  ASSERT_TRUE(out->result);
  EXPECT_EQ(out->result->error(), Error::disconnected());
  // At most, not exactly: the disconnection may also end timers that were already running at the
  // baseline.
  EXPECT_LE(h.loop.timersPending(), timersBefore) << "the disconnection disarms the request's time-out";
  h.loop.advance(5s);
  for (auto& t : h.logTexts()) EXPECT_EQ(t.find("timeout"), std::string::npos) << t;
}

TEST(RequestEngine, DisconnectionDuringAnAcknowledgedWriteFailsIt) {
  LinkHarness h;
  h.makeReady(false);
  h.device->autoAck = false;
  auto out = startRequest(h, requests::stickFirmware());
  h.loop.advance(100ms);
  // Makes sure the disconnection hits the wait for the acknowledgement and not the wait for the
  // answer.
  ASSERT_TRUE(h.link->writeWaiting());
  h.link->didDisconnect(h.device, std::nullopt);
  h.loop.advance(10s);
  ASSERT_TRUE(out->result);
  EXPECT_EQ(out->result->error(), Error::disconnected());
  EXPECT_FALSE(h.link->writeWaiting());
  // A stray acknowledgement afterwards changes nothing: no result, no line, nothing waiting.
  const auto lines = h.logTexts();
  h.device->acknowledge();
  h.loop.drain();
  EXPECT_EQ(out->result->error(), Error::disconnected());
  EXPECT_EQ(h.logTexts(), lines);
  EXPECT_FALSE(h.link->writeWaiting());
}

TEST(RequestEngine, AcknowledgementErrorEndsTheRequestUnchanged) {
  LinkHarness h;
  h.makeReady(false);
  h.device->ackError = Error::platform("Writing is not permitted.");
  auto out = startRequest(h, requests::stickFirmware());
  h.loop.advance(1s);
  ASSERT_TRUE(out->result);
  // The platform's text arrives as it was given, not turned into one of the link's own errors.
  EXPECT_EQ(out->result->error().description, "Writing is not permitted.");
}

TEST(RequestEngine, UnacknowledgedWriteIsBoundedSoTheQueueMovesOn) {
  LinkHarness h;
  h.makeReady(false);
  h.device->autoAck = false;
  auto first = startRequest(h, requests::stickFirmware());
  auto second = startRequest(h, requests::brightness());
  // The extra 10 ms give the queue time to send the second request once the first has been given
  // up.
  h.loop.advance(IQOSManager::kWriteAcknowledgementLimit + 10ms);
  ASSERT_TRUE(first->result);
  EXPECT_EQ(first->result->error(), Error::timeout());
  EXPECT_EQ(h.device->writes.size(), 2u);  // the second request went out after it
  // Acknowledges the second write, whose answer then follows as usual.
  h.device->acknowledge();
  h.device->notify(hex("00 C0 86 23 1E"));
  h.loop.drain();
  ASSERT_TRUE(second->result && second->result->ok());
}

TEST(RequestEngine, SecondWriteWaitsForTheFirstAcknowledgement) {
  // The answer arrives before its write is acknowledged: the next request may start, but its
  // write goes out only after the first acknowledgement.
  LinkHarness h;
  h.makeReady(false);
  h.device->autoAck = false;
  auto first = startRequest(h, requests::brightness());
  auto second = startRequest(h, requests::stickFirmware());
  h.loop.advance(10ms);
  h.device->notify(hex("00 C0 86 23 64"));
  h.loop.advance(10ms);
  ASSERT_TRUE(first->result && first->result->ok());
  // The first request is finished, yet the second write is held back because the first is still
  // unacknowledged.
  EXPECT_EQ(h.device->writes.size(), 1u);
  h.device->acknowledge();
  h.loop.advance(10ms);
  EXPECT_EQ(h.device->writes.size(), 2u);
  h.device->acknowledge();
  h.device->notify(hex("00 C0 88 00 00 00 01 02 0A 03"));
  h.loop.drain();
  ASSERT_TRUE(second->result && second->result->ok());
}

TEST(RequestEngine, WritesWithoutResponsePauseSixtyThenEightyMilliseconds) {
  LinkHarness h("IQOS ILUMA i PRIME", props::writeWithoutResponse | props::notify);
  h.makeReady(false);
  const Duration start = h.loop.now();
  Status s = h.run(LinkSeam::enqueue(*h.link, LinkSeam::writeFrames(*h.link, frames::lockFrames())));
  EXPECT_TRUE(s.ok());
  ASSERT_EQ(h.device->writes.size(), 3u);
  EXPECT_EQ(h.device->writes[0].type, WriteType::withoutResponse);
  // 60 ms plus 80 ms separate one write from the next.
  EXPECT_EQ(h.device->writes[1].at - h.device->writes[0].at, Duration(140ms));
  // The last frame is followed by its pauses too, so three frames take 420 ms and not 280.
  EXPECT_EQ(h.loop.now() - start, Duration(3 * 140ms));
}

TEST(RequestEngine, WriteFramesStopsAtTheFirstFailure) {
  LinkHarness h;
  h.makeReady(false);
  h.link->clearLog();
  h.device->autoAck = false;
  auto out = h.link->launch(LinkSeam::enqueue(*h.link, LinkSeam::writeFrames(*h.link, frames::lockFrames())));
  h.loop.advance(10ms);
  h.device->acknowledge();
  h.loop.advance(50ms);  // in the 80 ms pause after the first frame
  h.link->didDisconnect(h.device, std::nullopt);
  h.loop.advance(1s);
  ASSERT_TRUE(out.done());
  // notReady and not disconnected: no write was under way when the link dropped, and the next
  // frame was refused before it was sent.
  EXPECT_EQ(out.take(), Error::notReady());
  EXPECT_EQ(h.device->writes.size(), 1u);
  auto texts = h.logTexts();
  // Only the first frame has a line, so a refused frame is not logged as sent.
  EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](auto& t) { return t.rfind("00 C9", 0) == 0; }), 1);
}

TEST(RequestEngine, WritesNeedAPeripheralTheCommandCharacteristicAndDiscoveringOrReady) {
  LinkHarness h;
  EXPECT_EQ(h.run(LinkSeam::rawWrite(*h.link, hex("00 C0 02 23 C3"))), Error::notReady());  // never connected
  h.powerOn();
  // Having a peripheral is not enough; while the link is still connecting, the write is refused.
  h.link->connect(h.device);
  EXPECT_EQ(h.run(LinkSeam::rawWrite(*h.link, hex("00 C0 02 23 C3"))), Error::notReady());  // connecting
  h.connectToDiscovering();
  ASSERT_EQ(h.link->state(), ConnState::discovering);
  // The same bytes go through as soon as the link is discovering, before it is ready.
  EXPECT_EQ(h.run(LinkSeam::rawWrite(*h.link, hex("00 C0 02 23 C3"))), ok);
  EXPECT_TRUE(h.logTexts().back() == "00 C0 02 23 C3");
}

TEST(RequestQueue, StrictOrderThatSurvivesFailures) {
  LinkHarness h;
  h.makeReady();
  // Replaces the device's answers: brightness gets none and runs into its time-out, the others go
  // to the simulator.
  h.device->responder = [&](const Bytes& f) -> std::vector<Bytes> {
    if (f == requests::brightness().bytes) return {};  // this one never answers
    return h.sim.handleFrame(f);
  };
  std::vector<std::shared_ptr<Outcome>> outs;
  for (auto* r : {&requests::stickFirmware(), &requests::brightness(), &requests::vibration(), &requests::timestamp()})
    outs.push_back(startRequest(h, *r));
  h.settle();
  // The order of writing is the order of queueing, also past the request that failed.
  EXPECT_EQ(h.requestsWritten(), (std::vector<std::string>{"stickFirmware", "brightness", "vibration", "timestamp"}));
  EXPECT_TRUE(outs[0]->result->ok());
  EXPECT_FALSE(outs[1]->result->ok());
  EXPECT_TRUE(outs[2]->result->ok());
  EXPECT_TRUE(outs[3]->result->ok());
  // The failed request still holds its place: vibration ends only after the brightness time-out.
  EXPECT_LT(outs[0]->at, outs[1]->at);
  EXPECT_LT(outs[1]->at, outs[2]->at);
}

// The write kind follows what the command characteristic offers: with response whenever it
// offers that, also when it offers both (0x0C).
TEST(RequestEngine, WriteKindFollowsTheCharacteristic) {
  const std::pair<std::uint8_t, WriteType> rows[] = {
      {props::write | props::notify, WriteType::withResponse},
      {props::write | props::writeWithoutResponse | props::notify, WriteType::withResponse},
      {props::writeWithoutResponse | props::notify, WriteType::withoutResponse},
  };
  for (const auto& [properties, expected] : rows) {
    LinkHarness h("IQOS ILUMA i PRIME", properties);
    h.makeReady(false);
    EXPECT_TRUE(h.run(LinkSeam::enqueue(*h.link, LinkSeam::writeFrames(*h.link, {frames::vibrateStopFrame()}))).ok());
    // The cast makes a failure print the properties as a number; a uint8_t would be printed as a
    // character.
    ASSERT_EQ(h.device->writes.size(), 1u) << int(properties);
    EXPECT_EQ(h.device->writes[0].type, expected) << int(properties);
  }
}
