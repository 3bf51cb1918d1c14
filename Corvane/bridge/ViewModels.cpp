/*
 * Builds the screens' view models over one link and carries the companion's events to them, where
 * they become Qt signals for QML. Members are built in the header's order, so the companion's
 * callbacks name views that do not exist yet when it is made; they must not run before
 * construction ends.
 */
#include "ViewModels.h"

#include <QQmlEngine>

#include "ScreenClock.h"

namespace corvane {

ViewModels::ViewModels(IQOSManager& link, Preferences& preferences, HistoryStore* history, Companion::Clock clock)
    : link_(link),
      desktop_(preferences),
      companion_(link, preferences, clock ? std::move(clock) : Companion::Clock(&ScreenClock::now),
                 {.chargingChanged =
                      [this] {
                        tracker_.chargingChanged();
                        connection_.chargingChanged();
                      },
                  .batteryAlert =
                      [this](BatteryAlerts::Alert a, int level) {
                        // The choice is read at each alert. One dropped here is already spent in
                        // BatteryAlerts and does not come again until the level re-arms it.
                        if (desktop_.batteryNotifications()) tracker_.alert(a, level);
                      },
                  .trackerChanged = [this] { tracker_.recordChanged(); }}),
      preferences_(link, preferences),
      connection_(link, companion_),
      device_(link, preferences_),
      tracker_(companion_),
      console_(link),
      history_(history, [this] { return companion_.now(); }) {
  // A charger level that changed may read as charging or not: the dashboard asks again.
  observer_ = link_.observe([this](Property p) {
    // Companion raises chargingChanged only when readiness flips, so a level change needs this
    // second path.
    if (p == Property::chargerBattery) tracker_.chargingChanged();
  });
  // Ours, never the garbage collector's.
  for (QObject* o : std::initializer_list<QObject*>{&desktop_, &preferences_, &connection_, &device_, &tracker_,
                                                    &console_, &history_})
    QQmlEngine::setObjectOwnership(o, QQmlEngine::CppOwnership);
}

// The callback holds `this`, so it must stop before the views are destroyed.
ViewModels::~ViewModels() { observer_.reset(); }

QVariantMap ViewModels::initialProperties() {
  // These are borrowed pointers: this object must outlive the QML that uses them.
  return {{"connection", QVariant::fromValue(&connection_)}, {"device", QVariant::fromValue(&device_)},
          {"tracker", QVariant::fromValue(&tracker_)},       {"preferences", QVariant::fromValue(&preferences_)},
          {"devConsole", QVariant::fromValue(&console_)},    {"desktop", QVariant::fromValue(&desktop_)},
          {"history", QVariant::fromValue(&history_)}};
}

}  // namespace corvane
