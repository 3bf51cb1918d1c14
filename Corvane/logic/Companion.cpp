/*
 * Listens to the link and turns its property changes into charging state, battery alerts and the
 * last-stick record. Each change arrives in `changed`, which compares it with the value kept from
 * before, updates the detectors and then calls the matching event, if one was set. The record
 * itself lives in the preferences and is read afresh each time, so automatic and manual recording
 * both go through `store`.
 */
#include "Companion.h"

#include <cstdint>
#include <string>

namespace corvane {

namespace {
const std::string kLastPuffKey = "lastPuffTimestamp";
const std::string kLastCountKey = "lastRecordedPuffCount";
}  // namespace

Companion::Companion(IQOSManager& link, Preferences& preferences, Clock clock, Events events)
    : link_(link), prefs_(preferences), clock_(std::move(clock)), events_(std::move(events)) {
  // Start from what the link already holds, so the first change is compared with a real earlier
  // value.
  lastCharger_ = link_.chargerBattery();
  lastPuffCount_ = link_.puffCount();
  wasReady_ = link_.state() == ConnState::ready;
  observer_ = link_.observe([this](Property p) { changed(p); });
}

Companion::~Companion() { observer_.reset(); }

void Companion::changed(Property p) {
  const bool ready = link_.state() == ConnState::ready;
  switch (p) {
    case Property::state:
      // Moves between two states that are both not ready pass silently.
      if (ready != wasReady_) {
        wasReady_ = ready;
        charging_.readyChanged(ready);
        if (events_.chargingChanged) events_.chargingChanged();
      }
      break;
    case Property::chargerBattery: {
      const auto now = link_.chargerBattery();
      // The detector goes before the alerts, which need its answer for this same change: 99 to 100
      // first sets rising, and then the full alert can fire.
      charging_.chargerBatteryChanged(lastCharger_, now, ready);
      lastCharger_ = now;
      const auto alert = alerts_.levelChanged(now, charging_.chargerRising());
      if (alert != BatteryAlerts::Alert::none && now && events_.batteryAlert) events_.batteryAlert(alert, *now);
      break;
    }
    case Property::puffCount: {
      const auto now = link_.puffCount();
      if (now != lastPuffCount_) {
        lastPuffCount_ = now;
        store(recordAutomatically(tracker(), now, clock_()));
      }
      break;
    }
    default:
      break;
  }
}

TrackerRecord Companion::tracker() const {
  TrackerRecord r;
  r.lastPuffTimestamp = prefs_.doubleValue(kLastPuffKey).value_or(0);
  // Without stored values, 0 stands for no time and -1 for no count.
  r.lastRecordedPuffCount = prefs_.intValue(kLastCountKey).value_or(-1);
  return r;
}

void Companion::store(const TrackerRecord& r) {
  const TrackerRecord before = tracker();
  if (r.lastPuffTimestamp != before.lastPuffTimestamp) prefs_.setValue(kLastPuffKey, r.lastPuffTimestamp);
  if (r.lastRecordedPuffCount != before.lastRecordedPuffCount)
    prefs_.setValue(kLastCountKey, std::int64_t(r.lastRecordedPuffCount));
  // Raised after the writes, so a listener that calls tracker() reads the new record.
  if (!(r == before) && events_.trackerChanged) events_.trackerChanged();
}

void Companion::recordStick() { store(recordManually(tracker(), link_.puffCount(), clock_())); }

}  // namespace corvane
