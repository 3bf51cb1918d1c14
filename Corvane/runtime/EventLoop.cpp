/*
 * Runs callbacks one at a time on the calling thread. Posted items wait in a queue and timers in a
 * map sorted by due time; runOne takes the next of either, and the public run functions are loops
 * around it that differ in horizon and stopping rule. waitUntil does the waiting: it moves a
 * number in virtual time and sleeps in real time.
 */
#include "EventLoop.h"

#include <algorithm>
#include <thread>

namespace corvane {

EventLoop::EventLoop(Clock clock, WallTime virtualWallStart)
    : clock_(clock), virtualWallStart_(virtualWallStart), realStart_(std::chrono::steady_clock::now()) {
  if (clock_ == Clock::virtualTime && virtualWallStart_ == WallTime{})
    virtualWallStart_ = std::chrono::system_clock::now();
}

void EventLoop::post(std::function<void()> fn) { posted_.push_back(std::move(fn)); }

Scheduler::TimerId EventLoop::schedule(Duration after, std::function<void()> fn) {
  TimerId id = nextId_++;
  Duration due = now() + std::max(after, Duration{0});
  // Ids only grow, so timers with equal due times fire in the order they were set. dueById_ keeps
  // the other half of the key for cancel.
  timers_.emplace(std::make_pair(due, id), std::move(fn));
  dueById_.emplace(id, due);
  return id;
}

void EventLoop::cancel(TimerId id) {
  auto it = dueById_.find(id);
  // A timer that has fired or been cancelled is no longer listed, so cancelling it again does
  // nothing.
  if (it == dueById_.end()) return;
  timers_.erase({it->second, id});
  dueById_.erase(it);
}

Duration EventLoop::now() const {
  if (clock_ == Clock::virtualTime) return virtualNow_;
  return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - realStart_);
}

WallTime EventLoop::wallNow() const {
  if (clock_ == Clock::virtualTime)
    return virtualWallStart_ + std::chrono::duration_cast<WallTime::duration>(virtualNow_);
  return std::chrono::system_clock::now();
}

// One step: a posted item, else the earliest timer due by `horizon`. False when neither.
bool EventLoop::runOne(Duration horizon) {
  // Posted work goes before any timer, even an overdue one.
  if (!posted_.empty()) {
    auto fn = std::move(posted_.front());
    posted_.pop_front();
    if (beforeStep) beforeStep();
    ++steps_;
    fn();
    return true;
  }
  if (timers_.empty()) return false;
  auto it = timers_.begin();
  Duration due = it->first.first;
  if (due > horizon) return false;
  waitUntil(due);
  // The callback is moved out and both entries are erased before it runs, because it may itself
  // schedule or cancel timers.
  auto fn = std::move(it->second);
  dueById_.erase(it->first.second);
  timers_.erase(it);
  if (beforeStep) beforeStep();
  ++steps_;
  fn();
  return true;
}

void EventLoop::waitUntil(Duration t) {
  if (clock_ == Clock::virtualTime) {
    virtualNow_ = std::max(virtualNow_, t);
  } else {
    auto wake = realStart_ + t;
    if (wake > std::chrono::steady_clock::now()) std::this_thread::sleep_until(wake);
  }
}

void EventLoop::drain() {
  while (!posted_.empty()) runOne(Duration::min());
}

void EventLoop::advance(Duration d) {
  Duration horizon = now() + d;
  // Timers set by callbacks count too: advancing 10 ms over a 4 ms timer that re-arms itself fires
  // it at 4 and 8 in virtual time, then the clock goes on to 10.
  while (runOne(horizon)) {
  }
  waitUntil(horizon);
}

bool EventLoop::runUntil(const std::function<bool()>& done, Duration limit) {
  Duration deadline = now() + limit;
  // In real time, wake at least this often so `done` can look at outside events (signals).
  constexpr Duration kRealTimeSlice = std::chrono::milliseconds(50);
  while (!done()) {
    if (now() >= deadline) return false;
    Duration horizon = deadline;
    if (clock_ == Clock::realTime) horizon = std::min(deadline, now() + kRealTimeSlice);
    if (!runOne(horizon)) waitUntil(horizon);
  }
  return true;
}

void EventLoop::runUntilIdle(Duration limit) {
  // Unlike advance, this does not move the clock on to the deadline at the end; timers due later
  // stay pending.
  Duration deadline = now() + limit;
  while (runOne(deadline)) {
  }
}

}  // namespace corvane
