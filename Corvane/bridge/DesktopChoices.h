#pragma once
// The app's own choices on the desktop and what the desktop offers it: battery notifications and
// running on in the tray (kept in the preferences), whether there is a tray, and whether the
// desktop's battery menu is out of reach.
#include <QtQml/qqmlregistration.h>
#include <QObject>

#include "Preferences.h"

namespace corvane {

class DesktopChoices final : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The app makes the screens' view models")
  Q_PROPERTY(bool batteryNotifications READ batteryNotifications WRITE setBatteryNotifications NOTIFY
                 batteryNotificationsChanged)
  Q_PROPERTY(bool keepRunningInTray READ keepRunningInTray WRITE setKeepRunningInTray NOTIFY keepRunningInTrayChanged)
  Q_PROPERTY(bool trayAvailable READ trayAvailable NOTIFY trayAvailableChanged)
  // BlueZ's battery provider manager is missing (its experimental interfaces are off).
  Q_PROPERTY(bool batteryMenuUnavailable READ batteryMenuUnavailable NOTIFY batteryMenuUnavailableChanged)
 public:
  explicit DesktopChoices(Preferences& preferences, QObject* parent = nullptr) : QObject(parent), prefs_(preferences) {}

  bool batteryNotifications() const;
  void setBatteryNotifications(bool on);
  bool keepRunningInTray() const;
  void setKeepRunningInTray(bool on);
  bool trayAvailable() const { return trayAvailable_; }
  void setTrayAvailable(bool on);
  bool batteryMenuUnavailable() const { return batteryMenuUnavailable_; }
  void setBatteryMenuUnavailable(bool on);

 signals:
  void batteryNotificationsChanged();
  void keepRunningInTrayChanged();
  void trayAvailableChanged();
  void batteryMenuUnavailableChanged();

 private:
  Preferences& prefs_;
  bool trayAvailable_ = false;
  bool batteryMenuUnavailable_ = false;
};

}  // namespace corvane
