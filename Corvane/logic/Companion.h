#pragma once
// What the app does for the user beside its screens while a link runs, without Qt, so that any
// front end (the app, the tool) does it alike: it follows the charger (rising while charging,
// the low and full alerts) and keeps the last-stick record in the preferences.
#include <functional>
#include <optional>

#include "BatteryAlerts.h"
#include "DashboardLogic.h"
#include "IQOSManager.h"
#include "Tracker.h"

namespace corvane {

class Companion {
 public:
  struct Events {
    std::function<void()> chargingChanged{};  // chargerRising() may read differently
    std::function<void(BatteryAlerts::Alert alert, int level)> batteryAlert{};
    std::function<void()> trackerChanged{};
  };
  // Seconds since 1970, now.
  using Clock = std::function<double()>;

  // Observes the link from here on; the link and the preferences outlive it.
  Companion(IQOSManager& link, Preferences& preferences, Clock clock, Events events);
  ~Companion();
  Companion(const Companion&) = delete;
  Companion& operator=(const Companion&) = delete;

  bool chargerRising() const { return charging_.chargerRising(); }
  // The clock it was given: what "now" means to every screen over this link.
  double now() const { return clock_(); }
  TrackerRecord tracker() const;
  // The "记一次" button: a stick now.
  void recordStick();

 private:
  void changed(Property p);
  void store(const TrackerRecord& r);

  IQOSManager& link_;
  Preferences& prefs_;
  Clock clock_;
  Events events_;
  ChargingDetector charging_;
  BatteryAlerts alerts_;
  std::optional<int> lastCharger_;
  std::optional<long long> lastPuffCount_;
  bool wasReady_ = false;
  Subscription observer_;
};

}  // namespace corvane
