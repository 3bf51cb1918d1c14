#pragma once
// The history for a program that must never wait on the database (the app's window, the tool's
// link): add() only queues the sample, and a thread of its own writes the queue in order through
// a connection of its own. A database that is busy (another program holding its write lock),
// cannot be opened or refuses a write is tried again after a pause growing from half a second to
// a few seconds, for as long as the program runs; what waits meanwhile is kept (the newest
// `keep`). The trouble is said once, and so is its end. Reads go through a second connection,
// from whichever thread asks, one at a time.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "SqliteHistory.h"

namespace corvane {

class BackgroundHistory final : public HistoryStore {
 public:
  using Report = SqliteHistory::Report;
  using Delay = std::chrono::milliseconds;
  // Samples come about once a minute: this many is a week of them, a bound that only a
  // database refusing for days ever meets.
  static constexpr std::size_t kNewestKept = 10000;
  // How long the destructor lets the writer finish what it holds.
  static constexpr Delay kLastFlush{2000};
  // Half a second, doubling up to four.
  static Delay defaultRetryDelay(int tries);

  struct Hooks {
    // What the store says, on the owner's thread (from deliver()).
    Report report;
    // Samples reached the file: the owner's thread reads them again (from deliver()).
    std::function<void()> written;
    // Called on the writer's thread when there is news for deliver(): the owner has deliver()
    // run on its own thread soon. Without it, news waits for the next add() or deliver().
    std::function<void()> wake;
    // The pause before the writer tries again, after `tries` refusals in a row.
    std::function<Delay(int tries)> retryDelay = defaultRetryDelay;
    std::size_t keep = kNewestKept;
    Delay lastFlush = kLastFlush;
  };

  BackgroundHistory(std::string path, Hooks hooks);
  // Writes what it holds, for lastFlush at most (the samples still refused then are said lost).
  ~BackgroundHistory() override;
  BackgroundHistory(const BackgroundHistory&) = delete;
  BackgroundHistory& operator=(const BackgroundHistory&) = delete;

  const std::string& path() const { return path_; }

  // Queued, never waiting: true unless the store is being destroyed.
  bool add(const HistorySample& sample) override;
  std::vector<HistorySample> samples(std::optional<double> since = {},
                                     const std::optional<std::string>& device = {}) override;
  std::vector<HistorySample> lastBefore(double time) override;
  std::vector<HistorySample> counters(double since) override;

  // On the owner's thread: says what the writer had to say and tells of samples written.
  void deliver();
  // Has a writer that waits to try again try now, and waits until everything queued is written
  // or `limit` has passed (the tour, tests); true when it was all written.
  bool flush(Delay limit);

 private:
  void run();
  void tell(const std::string& message);  // from the writer or a reader: for deliver()
  // With mutex_ held: the queue cut to its newest `keep`; the end's samples let go.
  void keepNewest();
  void lose(const std::string& why);
  template <typename Read>
  auto read(Read r);

  const std::string path_;
  const Hooks hooks_;

  std::mutex mutex_;
  std::condition_variable wakeWriter_, idle_;
  std::deque<HistorySample> queue_;
  bool writing_ = false;  // a sample taken from the queue and not yet written or put back
  bool stopping_ = false, nudged_ = false, dropped_ = false;
  std::chrono::steady_clock::time_point deadline_;
  std::vector<std::string> said_;
  std::set<std::string> saidLately_;  // what the connections said since the file was last written
  bool inTrouble_ = false;
  int written_ = 0;
  std::atomic<bool> news_{false};

  std::mutex readMutex_;
  std::unique_ptr<SqliteHistory> reader_;

  std::thread writer_;  // last: started once everything above is made
};

}  // namespace corvane
