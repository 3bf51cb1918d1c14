#pragma once
// The dashboard's record of the charger and the last stick: whether the charger is charging,
// when the last stick was, the "记一次" button, and the battery alerts worded for the desktop.
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include "Companion.h"

namespace corvane {

class TrackerView final : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The app makes the screens' view models")
  Q_PROPERTY(bool chargerRising READ chargerRising NOTIFY chargerRisingChanged)
  Q_PROPERTY(double lastPuffTimestamp READ lastPuffTimestamp NOTIFY trackerChanged)
 public:
  explicit TrackerView(Companion& companion, QObject* parent = nullptr) : QObject(parent), companion_(companion) {}

  bool chargerRising() const { return companion_.chargerRising(); }
  double lastPuffTimestamp() const { return companion_.tracker().lastPuffTimestamp; }
  Q_INVOKABLE void recordStick() { companion_.recordStick(); }
  // "暂无记录", "刚刚", … for the stored time, as of now.
  Q_INVOKABLE QString timeAgo() const;

  // From the companion.
  void alert(BatteryAlerts::Alert alert, int level);
  void chargingChanged() { emit chargerRisingChanged(); }
  void recordChanged() { emit trackerChanged(); }

 signals:
  void chargerRisingChanged();
  void trackerChanged();
  // The charger fell to the low threshold or below ("low") or is full while charging ("full"),
  // worded for a desktop notification.
  void batteryAlert(const QString& kind, const QString& summary, const QString& body);

 private:
  Companion& companion_;
};

}  // namespace corvane
