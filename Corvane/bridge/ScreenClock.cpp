#include "ScreenClock.h"

#include <QDateTime>
#include <atomic>
#include <cmath>

#include "Aura.h"

namespace corvane {

namespace {
// Seconds since 1 January 2001 UTC, where the aura's time begins.
constexpr double k2001 = 978307200.0;
// While held, the aura and the float stand at one phase on every machine, whatever its time zone
// makes of the held instant (10:30 on 15 June 2026 in UTC).
constexpr double kHeldPhase = 803212200.0;
std::atomic<double> heldAt{-1};

double phaseTime() { return ScreenClock::held() ? kHeldPhase : ScreenClock::now() - k2001; }
}  // namespace

void ScreenClock::hold(double secondsSinceEpoch) { heldAt = secondsSinceEpoch; }

bool ScreenClock::held() { return heldAt >= 0; }

double ScreenClock::now() {
  const double held = heldAt;
  return held >= 0 ? held : double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

QVariantMap ScreenClock::frame(bool active, bool charging) const {
  const AuraFrame f = auraFrame(phaseTime(), active, charging);
  return {{"topOpacity", f.topOpacity},
          {"movingOpacity", f.movingOpacity},
          {"movingRadius", f.movingRadius},
          {"sideOpacity", f.sideOpacity},
          {"movingX", f.movingX},
          {"movingY", f.movingY},
          {"sideX", f.sideX},
          {"sideY", f.sideY}};
}

double ScreenClock::floatPhase() const { return std::sin(1.35 * phaseTime()); }

}  // namespace corvane
