#pragma once
// The alert switches given on the command line (`frames vibration`, `set vibration`).
#include "Args.h"
#include "Catalogue.h"

namespace corvanectl {

// Each switch is off when left out; --charge-start is unknown when left out.
inline corvane::VibrationSettings vibrationSettings(const Args& a) {
  auto flag = [&](const char* option) {
    auto v = a.value(option);
    return v ? choice(option, *v) : false;
  };
  corvane::VibrationSettings s;
  s.heatingStart = flag("--heating-start");
  s.startingToUse = flag("--starting-to-use");
  s.puffEnd = flag("--puff-end");
  s.manuallyTerminated = flag("--manually-terminated");
  if (auto v = a.value("--charge-start")) s.chargeStart = choice("--charge-start", *v);
  return s;
}

}  // namespace corvanectl
