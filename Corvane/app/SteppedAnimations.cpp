/*
 * A 16 ms timer stands in for the real clock: each tick adds 60,000 ms to elapsed_ before
 * advance() makes the animations read it through elapsed().
 */
#include "SteppedAnimations.h"

#include <QTimerEvent>

namespace corvane {

namespace {
constexpr qint64 kStepMs = 60'000;
constexpr int kTickMs = 16;
}  // namespace

void SteppedAnimations::start() {
  QAnimationDriver::start();
  timer_.start(kTickMs, Qt::PreciseTimer, this);
}

void SteppedAnimations::stop() {
  timer_.stop();
  QAnimationDriver::stop();
}

void SteppedAnimations::timerEvent(QTimerEvent* event) {
  if (event->timerId() != timer_.timerId()) return QAnimationDriver::timerEvent(event);
  elapsed_ += kStepMs;
  advance();
}

}  // namespace corvane
