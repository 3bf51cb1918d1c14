#pragma once
// Animation time for pictures that come out the same on every run: each tick moves every running
// animation a minute on, so whatever starts is at its end by the next frame, however fast the
// machine is. (The looping ones rest on their first frame: see ScreenClock::still.)
#include <QAbstractAnimation>
#include <QBasicTimer>

namespace corvane {

class SteppedAnimations final : public QAnimationDriver {
 public:
  qint64 elapsed() const override { return elapsed_; }

 protected:
  void start() override;
  void stop() override;
  void timerEvent(QTimerEvent* event) override;

 private:
  QBasicTimer timer_;
  qint64 elapsed_ = 0;
};

}  // namespace corvane
