#pragma once
// A single-threaded scheduler with two clocks: virtual time, where waiting jumps straight to
// the next timer (tests, `--virtual-time`), and real time (the command-line tool).
#include <deque>
#include <functional>
#include <map>
#include <utility>

#include "Scheduler.h"

namespace corvane {

class EventLoop final : public Scheduler {
 public:
  enum class Clock { virtualTime, realTime };
  explicit EventLoop(Clock clock = Clock::virtualTime, WallTime virtualWallStart = WallTime{});

  void post(std::function<void()> fn) override;
  TimerId schedule(Duration after, std::function<void()> fn) override;
  void cancel(TimerId id) override;
  Duration now() const override;
  WallTime wallNow() const override;

  // Runs everything posted, without moving the clock.
  void drain();
  // Runs everything due within `d` from now, in time order, and leaves the clock at now + d.
  void advance(Duration d);
  // Runs until `done` holds or `limit` has passed; true when `done` held.
  bool runUntil(const std::function<bool()>& done, Duration limit);
  // Runs until nothing is posted or scheduled (virtual time only; periodic timers never end).
  void runUntilIdle(Duration limit = std::chrono::hours(1));

  // Called before every step (posted item or timer); tests use it to inject faults at an exact point.
  std::function<void()> beforeStep;
  std::uint64_t steps() const { return steps_; }
  std::size_t timersPending() const { return timers_.size(); }

 private:
  bool runOne(Duration horizon);
  void waitUntil(Duration t);

  Clock clock_;
  Duration virtualNow_{0};
  WallTime virtualWallStart_;
  std::chrono::steady_clock::time_point realStart_;
  std::deque<std::function<void()>> posted_;
  std::map<std::pair<Duration, TimerId>, std::function<void()>> timers_;
  std::map<TimerId, Duration> dueById_;
  TimerId nextId_ = 1;
  std::uint64_t steps_ = 0;
};

}  // namespace corvane
