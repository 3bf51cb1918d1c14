#pragma once
// The local adapter on BlueZ, as much of it as the central needs: whether there is one, its
// address and object path, and its power, followed through the adapter object's own signals.
// Qt's local device follows every device BlueZ knows as well, so each advertisement heard
// during any discovery would wake the process.
#include <QBluetoothAddress>
#include <QBluetoothLocalDevice>
#include <QDBusMessage>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace corvane {

// What BlueZ's object manager lists now: object path -> interface -> properties, by path
// (empty when BlueZ does not answer within 2 s).
using BluezObjects = QMap<QString, QMap<QString, QVariantMap>>;
BluezObjects bluezObjects();

class BluezAdapter final : public QObject {
  Q_OBJECT
 public:
  // The adapter there is now (the first by object path, as Qt's default); none at all leaves it
  // invalid.
  explicit BluezAdapter(QObject* parent = nullptr);
  ~BluezAdapter() override;

  bool isValid() const { return !path_.isEmpty(); }
  QBluetoothAddress address() const { return address_; }
  QString path() const { return path_; }
  QBluetoothLocalDevice::HostMode hostMode() const {
    return powered_ ? QBluetoothLocalDevice::HostConnectable : QBluetoothLocalDevice::HostPoweredOff;
  }

 signals:
  void hostModeStateChanged();

 private slots:
  void changed(const QDBusMessage& message);

 private:
  QString path_;
  QBluetoothAddress address_;
  bool powered_ = false;
};

}  // namespace corvane
