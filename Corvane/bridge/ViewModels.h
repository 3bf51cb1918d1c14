#pragma once
// The screens' view models over one link, made and wired together: the companion (charger and
// last stick) first, so what it derives is current when the screens hear of a change. The
// screens get each one as a property of the same name (`initialProperties`).
#include <QVariantMap>

#include "Companion.h"
#include "ConnectionView.h"
#include "Console.h"
#include "DesktopChoices.h"
#include "DeviceValues.h"
#include "HistoryValues.h"
#include "IQOSManager.h"
#include "ScreenPreferences.h"
#include "TrackerView.h"

namespace corvane {

class ViewModels {
 public:
  // `history`: the stored samples the history screen shows (none: an empty history), read from
  // a thread of the screens' own; `clock`: what now is to every screen (none: the system's).
  ViewModels(IQOSManager& link, Preferences& preferences, HistoryStore* history = nullptr, Companion::Clock clock = {});
  ~ViewModels();
  ViewModels(const ViewModels&) = delete;
  ViewModels& operator=(const ViewModels&) = delete;

  IQOSManager& link() { return link_; }
  Companion& companion() { return companion_; }
  ScreenPreferences& preferences() { return preferences_; }
  ConnectionView& connection() { return connection_; }
  DeviceValues& device() { return device_; }
  TrackerView& tracker() { return tracker_; }
  Console& console() { return console_; }
  DesktopChoices& desktop() { return desktop_; }
  HistoryValues& history() { return history_; }

  // For the root of the screens: connection, device, tracker, preferences, devConsole, desktop,
  // history.
  QVariantMap initialProperties();

 private:
  IQOSManager& link_;
  DesktopChoices desktop_;
  Companion companion_;
  ScreenPreferences preferences_;
  ConnectionView connection_;
  DeviceValues device_;
  TrackerView tracker_;
  Console console_;
  HistoryValues history_;
  Subscription observer_;
};

}  // namespace corvane
