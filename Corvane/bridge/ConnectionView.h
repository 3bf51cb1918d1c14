#pragma once
// The link as the screens follow it: where it stands, the status line, the devices found, and
// what the user starts from there (scan, connect, disconnect, forget, refresh, find the device).
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include "Companion.h"
#include "FoundModel.h"
#include "IQOSManager.h"

namespace corvane {

class ConnectionView final : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The app makes the screens' view models")
  Q_PROPERTY(State state READ state NOTIFY stateChanged)
  Q_PROPERTY(bool ready READ ready NOTIFY stateChanged)
  Q_PROPERTY(QString statusText READ statusText NOTIFY statusChanged)
  Q_PROPERTY(bool hasSavedDevice READ hasSavedDevice NOTIFY statusChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
  Q_PROPERTY(bool vibrating READ vibrating NOTIFY vibratingChanged)
  Q_PROPERTY(corvane::FoundModel* found READ found CONSTANT)
 public:
  // The link's states, in its order.
  enum State { BluetoothOff, Idle, Scanning, Connecting, Discovering, Ready };
  Q_ENUM(State)

  // The companion tells whether the charger is charging (the status line says so).
  ConnectionView(IQOSManager& link, const Companion& companion, QObject* parent = nullptr);
  ~ConnectionView() override;

  State state() const { return State(int(link_.state())); }
  bool ready() const { return link_.state() == ConnState::ready; }
  QString statusText() const;
  bool hasSavedDevice() const { return link_.savedPeripheralID().has_value(); }
  bool busy() const { return link_.busy(); }
  bool vibrating() const { return link_.vibrating(); }
  FoundModel* found() { return &found_; }

  Q_INVOKABLE void startScan() { link_.startScan(); }
  Q_INVOKABLE void stopScan() { link_.stopScan(); }
  Q_INVOKABLE void connectDevice(int row);
  Q_INVOKABLE void disconnectDevice() { link_.disconnect(); }
  Q_INVOKABLE void forget();
  Q_INVOKABLE void refresh();
  Q_INVOKABLE void toggleFindDevice();

  // The charger started or stopped charging (the status line's suffix).
  void chargingChanged() { emit statusChanged(); }

 signals:
  void stateChanged();
  void statusChanged();
  void busyChanged();
  void vibratingChanged();

 private:
  IQOSManager& link_;
  const Companion& companion_;
  FoundModel found_;
  Subscription observer_;
};

}  // namespace corvane
