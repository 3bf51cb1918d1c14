#include "LiveCommands.h"

namespace corvane::live {

namespace {

// Listens to the link's events for as long as it lives.
class Listening {
 public:
  Listening(IQOSManager& link, IQOSManager::EventListener fn) : subscription_(link.listen(std::move(fn))) {}

 private:
  Subscription subscription_;
};

bool radioOff(const IQOSManager& link) { return link.state() == ConnState::bluetoothOff; }

// What a failed action means: "Disconnected" when the link went with it (told now, or within
// the grace), the error itself otherwise.
Task<Outcome> failedAction(IQOSManager& link, Error error, const bool& lost) {
  if (!lost) co_await link.waitUntil([&lost] { return lost; }, kLossGrace);
  co_return Outcome::failure(lost ? Error::disconnected().localizedDescription() : error.localizedDescription());
}

}  // namespace

Task<Outcome> readWhole(IQOSManager& link, CancelToken cancel, Duration connectLimit) {
  const Duration deadline = link.now() + connectLimit + kReadLimit;
  const auto left = [&] { return std::max(Duration(0), deadline - link.now()); };
  std::optional<std::string> fatal;
  std::optional<Status> whole = link.lastRead();
  Listening events(link, [&](const LinkEvent& e) {
    switch (e.kind) {
      case LinkEvent::Kind::connectFailed:
        fatal = "Connect failed: " + e.text;
        break;
      case LinkEvent::Kind::servicesMissing:
        fatal = "IQOS core service not found";
        break;
      case LinkEvent::Kind::notificationsFailed:
        fatal = "Notify " + e.text;
        break;
      case LinkEvent::Kind::permissionDenied:
        fatal = "Bluetooth permission denied";
        break;
      case LinkEvent::Kind::refreshed:
        if (link.state() == ConnState::ready) whole = e.status;
        break;
      default:
        break;
    }
  });
  const auto stopped = [&]() -> std::optional<Outcome> {
    if (cancel.cancelled()) return Outcome{Outcome::Kind::cancelled, {}};
    if (radioOff(link)) return Outcome{Outcome::Kind::radioGone, {}};
    if (fatal) return Outcome::failure(*fatal);
    return std::nullopt;
  };
  bool wasReady = false, readAgain = false;
  for (;;) {
    // Ready: within the connection limit the first time, within what is left after a loss.
    const bool ready =
        co_await link.waitUntil([&] { return fatal || radioOff(link) || link.state() == ConnState::ready; },
                                wasReady ? left() : std::min(left(), connectLimit), cancel);
    if (auto end = stopped()) co_return *end;
    if (!ready) {
      if (wasReady) co_return Outcome::failure(Error::disconnected().localizedDescription());
      co_return Outcome{Outcome::Kind::didNotConnect, {}};
    }
    wasReady = true;
    // Then a whole read on this connection (one that ended before, for a link already there).
    const bool ended = co_await link.waitUntil(
        [&] {
          if (link.state() != ConnState::ready) whole.reset();  // a read belongs to one connection
          return fatal || radioOff(link) || link.state() != ConnState::ready || whole;
        },
        left(), cancel);
    if (auto end = stopped()) co_return *end;
    if (!ended) co_return Outcome::failure(Error::timeout().localizedDescription());
    if (!whole) continue;  // the link went: wait for it to come back and read again
    if (whole->ok()) co_return Outcome{};
    // Not whole. A lost link is told a moment after the writes it failed: wait for it, then
    // for the link's own reconnection and read.
    const Status gap = *whole;
    whole.reset();
    co_await link.waitUntil([&] { return link.state() != ConnState::ready; }, kLossGrace, cancel);
    if (link.state() != ConnState::ready) continue;
    if (readAgain) co_return Outcome::failure(gap.error().localizedDescription());
    readAgain = true;
    link.spawn(link.refresh());
  }
}

Task<Outcome> act(IQOSManager& link, Task<Status> action) {
  bool lost = false;
  Listening events(link, [&](const LinkEvent& e) { lost = lost || e.kind == LinkEvent::Kind::linkLost; });
  const Status status = co_await std::move(action);
  if (status.ok()) co_return Outcome{};
  co_return co_await failedAction(link, status.error(), lost);
}

Task<Outcome> vibrateFor(IQOSManager& link, int seconds, CancelToken stop) {
  bool lost = false;
  Listening events(link, [&](const LinkEvent& e) { lost = lost || e.kind == LinkEvent::Kind::linkLost; });
  // A little longer than asked, so that the stop below is the one that ends it.
  if (Status started = co_await link.startVibration(seconds + 5); !started.ok())
    co_return co_await failedAction(link, started.error(), lost);
  co_await link.waitUntil([&] { return lost || link.state() != ConnState::ready; }, std::chrono::seconds(seconds),
                          stop);
  if (lost || link.state() != ConnState::ready)
    co_return Outcome::failure(Error::disconnected().localizedDescription());
  const Status stopped = co_await link.stopVibration();
  if (stop.cancelled()) co_return Outcome{Outcome::Kind::cancelled, {}};
  if (!stopped.ok()) co_return co_await failedAction(link, stopped.error(), lost);
  co_return Outcome{};
}

Task<Answers> send(IQOSManager& link, std::string hex, CancelToken cancel) {
  Answers out;
  const auto frame = handTypedFrame(hex);
  if (!frame) {
    out.outcome = Outcome::failure(frame.error().description);
    co_return out;
  }
  bool lost = false, sent = false, othersWriting = false;
  Duration sentAt{};
  Listening events(link, [&](const LinkEvent& e) {
    switch (e.kind) {
      case LinkEvent::Kind::linkLost:
        lost = true;
        break;
      case LinkEvent::Kind::frameSent:
        // Ours is the first written with these bytes; whatever is written after it is answered
        // by what follows.
        if (sent)
          othersWriting = true;
        else if (e.bytes == frame.value())
          sent = true, sentAt = link.now();
        break;
      case LinkEvent::Kind::frameReceived:
        if (sent && !othersWriting) out.frames.push_back(e.bytes);
        break;
      default:
        break;
    }
  });
  const Status written = co_await link.sendFrame(hex);
  if (!written.ok()) {
    out.outcome = co_await failedAction(link, written.error(), lost);
    co_return out;
  }
  if (!sent) {  // written without ever going out: not a success with no answers
    out.outcome = Outcome::failure(Error::notReady().localizedDescription());
    co_return out;
  }
  co_await link.waitUntil([&] { return lost; }, std::max(Duration(0), sentAt + kAnswerWindow - link.now()), cancel);
  if (cancel.cancelled())
    out.outcome = Outcome{Outcome::Kind::cancelled, {}};
  else if (lost)
    out.outcome = Outcome::failure(Error::disconnected().localizedDescription());
  co_return out;
}

}  // namespace corvane::live
