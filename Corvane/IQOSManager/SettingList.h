#pragma once
// The device's on/off settings, in the order the refresh reads them, each with the link property
// that holds its value. The settings enum, the link's properties and their names are all made
// from this one list; each setting's row (frames, words, texts, models) is in Settings.cpp.
// The brightness comes first and apart: the link's properties (and so `status`) have always
// listed the vibration alerts between it and the others.
#define CORVANE_FIRST_SETTING(X) X(brightness, brightnessHigh)
#define CORVANE_OTHER_SETTINGS(X) \
  X(flexPuff, flexPuff)           \
  X(flexBattery, flexBatteryEco)  \
  X(pauseMode, pauseMode)         \
  X(autoStart, autoStart)         \
  X(smartGesture, smartGesture)   \
  X(locked, locked)
#define CORVANE_SETTINGS(X) CORVANE_FIRST_SETTING(X) CORVANE_OTHER_SETTINGS(X)
