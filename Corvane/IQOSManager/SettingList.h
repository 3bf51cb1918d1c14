#pragma once
// The device's on/off settings, in the order the refresh reads them, each with the link property
// that holds its value. The settings enum, the link's properties and their names are all made
// from this one list; each setting's row (frames, words, texts, models) is in Settings.cpp.
#define CORVANE_SETTINGS(X)      \
  X(brightness, brightnessHigh)  \
  X(flexPuff, flexPuff)          \
  X(flexBattery, flexBatteryEco) \
  X(pauseMode, pauseMode)        \
  X(autoStart, autoStart)        \
  X(smartGesture, smartGesture)  \
  X(locked, locked)
