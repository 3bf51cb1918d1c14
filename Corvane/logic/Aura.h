#pragma once
// The dashboard background's glows at one moment: a pure function of time and two flags.
namespace corvane {

struct AuraFrame {
  double speed, pulse;
  double topOpacity, movingOpacity, movingRadius, sideOpacity;
  double movingX, movingY, sideX, sideY;  // unit points
};

// t: seconds since 1 January 2001 UTC.
AuraFrame auraFrame(double t, bool active, bool charging);

}  // namespace corvane
