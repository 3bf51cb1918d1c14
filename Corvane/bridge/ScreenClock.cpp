#include "ScreenClock.h"

#include <QDateTime>
#include <atomic>
#include <cmath>

#include "Aura.h"

namespace corvane {

namespace {
// Seconds since 1 January 2001 UTC, where the aura's time begins.
constexpr double k2001 = 978307200.0;
std::atomic<double> heldAt{-1};
}  // namespace

void ScreenClock::hold(double secondsSinceEpoch) { heldAt = secondsSinceEpoch; }

bool ScreenClock::held() { return heldAt >= 0; }

double ScreenClock::now() {
  const double held = heldAt;
  return held >= 0 ? held : double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

QVariantMap ScreenClock::frame(bool active, bool charging) const {
  const AuraFrame f = auraFrame(now() - k2001, active, charging);
  return {{"topOpacity", f.topOpacity},
          {"movingOpacity", f.movingOpacity},
          {"movingRadius", f.movingRadius},
          {"sideOpacity", f.sideOpacity},
          {"movingX", f.movingX},
          {"movingY", f.movingY},
          {"sideX", f.sideX},
          {"sideY", f.sideY}};
}

double ScreenClock::floatPhase() const { return std::sin(1.35 * (now() - k2001)); }

}  // namespace corvane
