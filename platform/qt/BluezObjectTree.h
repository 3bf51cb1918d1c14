#pragma once
// What BlueZ has, kept as its own clients keep it: listed once when bluetoothd is on the bus,
// then followed through the object manager's signals, with no call that waits for the daemon.
// Kept: every adapter, device and characteristic object with its properties; followed further:
// the adapters' properties (power) and those of the devices asked for (their connection). Other
// devices' property changes (every advertisement's signal strength during anyone's discovery)
// are not listened to, so that they do not wake the process.
#include <QBluetoothAddress>
#include <QDBusMessage>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QVariantMap>

namespace corvane {

// object path -> interface -> properties
using BluezObjects = QMap<QString, QMap<QString, QVariantMap>>;

class BluezObjectTree final : public QObject {
  Q_OBJECT
 public:
  explicit BluezObjectTree(QObject* parent = nullptr);
  ~BluezObjectTree() override;

  // Whether the first list has come (or BlueZ is not on the bus): until then nothing is known.
  bool loaded() const { return loaded_; }
  // BlueZ refused this user (the bus's AccessDenied, or BlueZ's own NotAuthorized).
  bool refused() const { return refused_; }
  const BluezObjects& objects() const { return objects_; }
  // The adapter in use: the first by object path, as Qt's default; empty when there is none.
  QString adapterPath() const;
  QVariantMap adapter() const { return objects_.value(adapterPath()).value(kAdapter); }
  // What BlueZ knows of a device (its Device1 properties), empty when it knows nothing.
  QVariantMap device(const QBluetoothAddress& address) const;
  QString devicePath(const QBluetoothAddress& address) const;
  // The object paths of the device's characteristics that can notify or indicate.
  QStringList notifiableCharacteristics(const QBluetoothAddress& address) const;
  // Its property changes are followed from now on (a device the process connects to).
  void follow(const QBluetoothAddress& address);

  // How long a list may take before it is asked for again (bluetoothd hung or busy).
  void setListTimeout(int ms) { listTimeoutMs_ = ms; }

  static const QString kAdapter;
  static const QString kDevice;
  static const QString kCharacteristic;

 signals:
  // The adapters changed: one came, went, or changed its properties; and after each list.
  void adaptersChanged();
  // A device object came or went, or a followed device's properties changed.
  void devicesChanged();

 private slots:
  void interfacesAdded(const QDBusMessage& message);
  void interfacesRemoved(const QDBusMessage& message);
  void propertiesChanged(const QDBusMessage& message);

 private:
  void list();
  void listed(const QDBusMessage& reply, int epoch);
  void ownerChanged(const QString& owner);
  void followPath(const QString& path);

  BluezObjects objects_;
  bool loaded_ = false;
  bool refused_ = false;
  int epoch_ = 0;  // which list an answer belongs to
  int listTimeoutMs_ = 5000;
  QTimer relist_;
  QSet<QString> followed_;  // device paths whose properties are followed
};

}  // namespace corvane
