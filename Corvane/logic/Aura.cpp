/*
 * Computes the glows from sines of time scaled by a speed, so equal inputs give equal frames and
 * nothing is stored between them.
 */
#include "Aura.h"

#include <cmath>

namespace corvane {

AuraFrame auraFrame(double t, bool active, bool charging) {
  AuraFrame f{};
  // Charging outranks active here, even when active is false.
  f.speed = charging ? 1.55 : active ? 1.0 : 0.45;
  const double p = std::sin(t * 0.72 * f.speed) * 0.5 + 0.5;
  f.pulse = p;
  if (!active) {
    f.topOpacity = 0.04;
    f.movingOpacity = 0.07 + 0.025 * p;
    f.movingRadius = 210;
    f.sideOpacity = 0.04;
  } else {
    f.topOpacity = 0.1;
    f.movingOpacity = charging ? 0.2 + 0.1 * p : 0.16 + 0.05 * p;
    f.movingRadius = 250;
    // Runs against the pulse: 0.14 at p = 0, 0.10 at p = 1.
    f.sideOpacity = 0.1 + 0.04 * (1 - p);
  }
  const double u = f.speed * t * 0.38, v = f.speed * t * 0.55;
  f.movingX = 0.5 + 0.16 * std::sin(v);
  f.movingY = 0.25 + 0.045 * std::cos(1.15 * v);
  f.sideX = 0.5 - 0.19 * std::cos(u);
  f.sideY = 0.29 + 0.055 * std::sin(0.9 * u);
  return f;
}

}  // namespace corvane
