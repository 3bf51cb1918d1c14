#pragma once
// The scheduler port: work posted to the link thread, cancellable timers on a monotonic
// clock, and the wall clock for log times.
#include <chrono>
#include <cstdint>
#include <functional>

namespace corvane {

using Duration = std::chrono::nanoseconds;
using WallTime = std::chrono::system_clock::time_point;

class Scheduler {
 public:
  using TimerId = std::uint64_t;
  virtual ~Scheduler() = default;
  // Runs fn later on the link thread, after what is already posted.
  virtual void post(std::function<void()> fn) = 0;
  // Runs fn once `after` has passed on the monotonic clock; timers due together fire in
  // the order they were set.
  virtual TimerId schedule(Duration after, std::function<void()> fn) = 0;
  virtual void cancel(TimerId id) = 0;
  // Monotonic time since an arbitrary start.
  virtual Duration now() const = 0;
  virtual WallTime wallNow() const = 0;
};

}  // namespace corvane
