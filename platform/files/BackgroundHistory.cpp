#include "BackgroundHistory.h"

#include <algorithm>
#include <utility>

namespace corvane {

BackgroundHistory::Delay BackgroundHistory::defaultRetryDelay(int tries) {
  return Delay(500) * (1 << std::clamp(tries - 1, 0, 3));
}

BackgroundHistory::BackgroundHistory(std::string path, Hooks hooks)
    : path_(std::move(path)), hooks_(std::move(hooks)), writer_([this] { run(); }) {}

BackgroundHistory::~BackgroundHistory() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    deadline_ = std::chrono::steady_clock::now() + hooks_.lastFlush;
  }
  wakeWriter_.notify_all();
  writer_.join();
  deliver();
}

bool BackgroundHistory::add(const HistorySample& sample) {
  {
    const std::lock_guard lock(mutex_);
    queue_.push_back(sample);
    keepNewest();
  }
  wakeWriter_.notify_all();
  deliver();
  return true;
}

void BackgroundHistory::keepNewest() {
  if (queue_.size() <= hooks_.keep) return;
  queue_.erase(queue_.begin(), queue_.end() - std::ptrdiff_t(hooks_.keep));
  if (std::exchange(dropped_, true)) return;
  said_.push_back("history: more than " + std::to_string(hooks_.keep) + " samples waited for " + path_ +
                  "; the oldest are let go");
  news_ = true;
}

void BackgroundHistory::tell(const std::string& message) {
  {
    const std::lock_guard lock(mutex_);
    // The connections say a lasting fault again at each try: once until the file is written again.
    if (!saidLately_.insert(message).second) return;
    said_.push_back(message);
    news_ = true;
  }
  if (hooks_.wake) hooks_.wake();
}

void BackgroundHistory::deliver() {
  if (!news_.exchange(false)) return;
  std::vector<std::string> said;
  int written = 0;
  {
    const std::lock_guard lock(mutex_);
    said.swap(said_);
    written = std::exchange(written_, 0);
  }
  if (hooks_.report)
    for (const auto& message : said) hooks_.report(message);
  if (written > 0 && hooks_.written) hooks_.written();
}

bool BackgroundHistory::flush(Delay limit) {
  std::unique_lock lock(mutex_);
  nudged_ = true;
  wakeWriter_.notify_all();
  return idle_.wait_for(lock, limit, [&] { return queue_.empty() && !writing_; });
}

void BackgroundHistory::run() {
  // Opened here, so that even a first opening that waits on the file never holds up the owner.
  SqliteHistory db(
      path_, [this](const std::string& message) { tell(message); }, SqliteHistory::Busy::retriedByOwner);
  const auto notOpen = [&] {
    return db.notAHistory() ? "is not a Corvane history (" + db.openError() + "); it is left as it is"
                            : "cannot be opened (" + db.openError() + ")";
  };
  std::unique_lock lock(mutex_);
  // Said once a trouble, the first reason given; its end said too.
  const auto troubled = [&](const std::string& why) {
    if (std::exchange(inTrouble_, true)) return;
    said_.push_back("history: " + path_ + " " + why + "; the samples wait and it is tried again");
    news_ = true;
  };
  const auto wakeOwner = [&] {
    if (!news_ || !hooks_.wake) return;
    lock.unlock();
    hooks_.wake();
    lock.lock();
  };
  if (!db.isOpen()) troubled(notOpen());
  wakeOwner();
  int tries = 0;
  for (;;) {
    wakeWriter_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) break;  // stopping, and everything written
    // A long queue may outlast the end's deadline even when every write succeeds (after a
    // refusal, one more try is made at the deadline, below).
    if (stopping_ && tries == 0 && std::chrono::steady_clock::now() >= deadline_) {
      lose("no time was left to write them");
      break;
    }
    HistorySample sample = std::move(queue_.front());
    queue_.pop_front();
    writing_ = true;
    lock.unlock();
    std::string why;
    bool stored = false;
    if (!db.reopen())
      why = notOpen();
    else if (!(stored = db.write(sample, why)))
      why = why.empty() ? notOpen() : "cannot be written (" + why + ")";
    lock.lock();
    writing_ = false;
    if (stored) {
      ++written_;
      news_ = true;
      tries = 0;
      if (std::exchange(inTrouble_, false)) {
        said_.push_back("history: " + path_ + " is written again");
        saidLately_.clear();
      }
      if (queue_.empty()) idle_.notify_all();
      wakeOwner();
      continue;
    }
    // Back where it was, first in line: samples are written in the order they came.
    queue_.push_front(std::move(sample));
    keepNewest();
    troubled(why);
    const auto now = std::chrono::steady_clock::now();
    if (stopping_ && now >= deadline_) {
      lose(path_ + " " + why);
      break;
    }
    wakeOwner();
    // Until the pause is over, a flush asks for a try now, or the end does (then tries go on
    // until its deadline).
    const auto retryAt = now + hooks_.retryDelay(++tries);
    const bool wasStopping = stopping_;
    wakeWriter_.wait_until(lock, stopping_ ? std::min(retryAt, deadline_) : retryAt,
                           [&] { return nudged_ || stopping_ != wasStopping; });
    nudged_ = false;
  }
  idle_.notify_all();
}

void BackgroundHistory::lose(const std::string& why) {
  const std::size_t n = queue_.size();
  queue_.clear();
  said_.push_back("history: " + std::to_string(n) + (n == 1 ? " sample was" : " samples were") +
                  " not stored before the end: " + why);
  news_ = true;
}

template <typename Read>
auto BackgroundHistory::read(Read r) {
  const std::lock_guard lock(readMutex_);
  if (!reader_)
    reader_ = std::make_unique<SqliteHistory>(
        path_, [this](const std::string& message) { tell(message); }, SqliteHistory::Busy::retriedByOwner);
  else
    reader_->reopen();  // one that could not be opened before (it reads as empty meanwhile)
  return r(*reader_);
}

std::vector<HistorySample> BackgroundHistory::samples(std::optional<double> since,
                                                      const std::optional<std::string>& device) {
  return read([&](SqliteHistory& db) { return db.samples(since, device); });
}

std::vector<HistorySample> BackgroundHistory::lastBefore(double time) {
  return read([&](SqliteHistory& db) { return db.lastBefore(time); });
}

std::vector<HistorySample> BackgroundHistory::counters(double since) {
  return read([&](SqliteHistory& db) { return db.counters(since); });
}

}  // namespace corvane
