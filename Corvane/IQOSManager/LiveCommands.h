#pragma once
// The live commands as every front end runs them: the tool on its own link and the app's bus
// service for the tool call these, so a command's rules live in one place. Each waits on the
// link's events and property changes (never on a timer that polls) and ends in a typed outcome.
#include <chrono>
#include <string>
#include <vector>

#include "IQOSManager.h"

namespace corvane::live {

using namespace std::chrono_literals;

struct Outcome {
  enum class Kind {
    done,
    radioGone,      // no adapter, no permission, or the radio is off
    didNotConnect,  // the device was not there within the connection limit
    failed,         // the device operation failed: `message` says why
    cancelled,      // the caller went away or was interrupted
  };
  Kind kind = Kind::done;
  std::string message;
  bool ok() const { return kind == Kind::done; }
  static Outcome failure(std::string why) { return {Kind::failed, std::move(why)}; }
};

inline constexpr Duration kConnectLimit = 30s;
inline constexpr Duration kReadLimit = 60s;  // fourteen requests that all time out take 35 s
// A write may fail a moment before the platform reports the lost link behind it.
inline constexpr Duration kLossGrace = 400ms;
inline constexpr Duration kAnswerWindow = 2500ms;

// Waits until the link is ready and a whole read (every value answered) has ended since. A read
// cut by a lost link is read again once the link is back (it reconnects by itself), and one
// with a request unanswered is read once more; within `connectLimit` to be ready and
// kReadLimit more in all.
Task<Outcome> readWhole(IQOSManager& link, CancelToken cancel, Duration connectLimit = kConnectLimit);

// Runs one of the link's actions (which the screens run alike); a failure caused by the link
// going is reported as "Disconnected".
Task<Outcome> act(IQOSManager& link, Task<Status> action);

// Find-device vibration for `seconds`, then stopped; the stop is sent too when `stop` is
// cancelled (a caller that went away does not leave the device vibrating). The device's own
// automatic stop is only a fallback.
Task<Outcome> vibrateFor(IQOSManager& link, int seconds, CancelToken stop);

// One hand-typed frame; the answers are the frames heard in the 2.5 s after it was written,
// until anything else is written.
struct Answers {
  Outcome outcome;
  std::vector<Bytes> frames;
};
Task<Answers> send(IQOSManager& link, std::string hex, CancelToken cancel);

}  // namespace corvane::live
