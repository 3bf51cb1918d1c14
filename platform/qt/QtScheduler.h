#pragma once
// The scheduler port on the Qt event loop of the thread that creates it.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <optional>
#include <unordered_map>

#include "Scheduler.h"

namespace corvane {

class QtScheduler final : public QObject, public Scheduler {
  Q_OBJECT
 public:
  explicit QtScheduler(QObject* parent = nullptr);
  ~QtScheduler() override;

  void post(std::function<void()> fn) override;
  TimerId schedule(Duration after, std::function<void()> fn) override;
  void cancel(TimerId id) override;
  Duration now() const override;
  WallTime wallNow() const override;
  // Log times read this instant from now on (pictures that come out the same on every run).
  void holdWallClock(WallTime at) { heldWall_ = at; }

  std::size_t activeTimers() const { return timers_.size(); }

 private:
  QElapsedTimer clock_;
  std::unordered_map<TimerId, QTimer*> timers_;
  TimerId nextId_ = 1;
  std::optional<WallTime> heldWall_;
};

}  // namespace corvane
