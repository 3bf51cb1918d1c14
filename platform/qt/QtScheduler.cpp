/*
 * Runs callbacks on the Qt event loop of this object's thread, queued at once or after a delay.
 * Each delayed callback has its own single-shot timer, held in a map by id until it fires or is
 * cancelled.
 */
#include "QtScheduler.h"

#include <QMetaObject>

namespace corvane {

QtScheduler::QtScheduler(QObject* parent) : QObject(parent) { clock_.start(); }

QtScheduler::~QtScheduler() {
  for (auto& [id, timer] : timers_) delete timer;
}

void QtScheduler::post(std::function<void()> fn) {
  QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

Scheduler::TimerId QtScheduler::schedule(Duration after, std::function<void()> fn) {
  const TimerId id = nextId_++;
  auto* timer = new QTimer(this);
  timer->setSingleShot(true);
  timer->setTimerType(Qt::PreciseTimer);
  // Milliseconds, rounded up: a timer never fires before its time.
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(std::max(after, Duration{0})).count();
  connect(timer, &QTimer::timeout, this, [this, id, fn = std::move(fn)] {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    // The timer is still emitting its signal and holds this lambda, so it may only be deleted
    // later. The entry goes before fn runs: cancelling the same id from inside fn then finds
    // nothing.
    it->second->deleteLater();
    timers_.erase(it);
    fn();
  });
  timers_.emplace(id, timer);
  timer->start(int(std::min<long long>(ms, INT32_MAX)));
  return id;
}

void QtScheduler::cancel(TimerId id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  it->second->stop();
  it->second->deleteLater();
  timers_.erase(it);
}

Duration QtScheduler::now() const { return std::chrono::nanoseconds(clock_.nsecsElapsed()); }

WallTime QtScheduler::wallNow() const { return heldWall_.value_or(std::chrono::system_clock::now()); }

}  // namespace corvane
