/*
 * Reads and writes two choices straight through the preferences and holds two facts about the
 * desktop in memory. The setters return early on an unchanged value, so a signal means a real
 * change.
 */
#include "DesktopChoices.h"

#include <string>

namespace corvane {

namespace {
const std::string kBatteryNotificationsKey = "batteryNotifications";
const std::string kKeepRunningInTrayKey = "keepRunningInTray";
}  // namespace

// A choice never stored reads as on.
bool DesktopChoices::batteryNotifications() const { return prefs_.boolValue(kBatteryNotificationsKey).value_or(true); }

void DesktopChoices::setBatteryNotifications(bool on) {
  // The comparison is with the effective value: turning on what is on by default stores nothing
  // and emits nothing.
  if (on == batteryNotifications()) return;
  prefs_.setValue(kBatteryNotificationsKey, on);
  emit batteryNotificationsChanged();
}

bool DesktopChoices::keepRunningInTray() const { return prefs_.boolValue(kKeepRunningInTrayKey).value_or(true); }

void DesktopChoices::setKeepRunningInTray(bool on) {
  if (on == keepRunningInTray()) return;
  prefs_.setValue(kKeepRunningInTrayKey, on);
  emit keepRunningInTrayChanged();
}

void DesktopChoices::setTrayAvailable(bool on) {
  if (on == trayAvailable_) return;
  trayAvailable_ = on;
  emit trayAvailableChanged();
}

void DesktopChoices::setBatteryMenuUnavailable(bool on) {
  if (on == batteryMenuUnavailable_) return;
  batteryMenuUnavailable_ = on;
  emit batteryMenuUnavailableChanged();
}

}  // namespace corvane
