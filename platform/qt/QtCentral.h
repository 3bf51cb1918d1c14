#pragma once
// The Bluetooth central on Qt Bluetooth (BlueZ over D-Bus on Linux, and Qt's other backends):
// the calls and callbacks the link expects, with their behaviour.
// - Radio: no adapter, off or on, from the local device; changes are followed.
// - Identifiers: on Linux devices are known by address, so each gets a UUID made from it
//   (and turned back into the address to find a device the link has saved).
// - A connection stays pending until the device appears or the link cancels it: while it is
//   pending the central listens for that device alone (not woken by the others around) and an
//   attempt starts the moment it is heard;
//   attempts that find nobody are retried with a growing pause; a refusal is reported.
// - Scan results are devices heard now (BlueZ also lists devices it merely remembers).
// - The adapter may come and go (a dongle, bluetoothd restarting): the radio state follows, and
//   a lost radio ends every connection without a disconnection callback, as on a phone.
// - A read that BlueZ also reports as a change is delivered once.
#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothLocalDevice>
#include <QDBusMessage>
#include <QObject>
#include <QTimer>
#include <map>
#include <memory>
#include <set>

#include "Central.h"
#if defined(Q_OS_LINUX)
#include "BluezAdapter.h"
#include "BluezListener.h"
#endif

namespace corvane {

class QtPeripheral;

class QtCentral final : public QObject, public Central {
  Q_OBJECT
 public:
  explicit QtCentral(CentralDelegate& delegate, QObject* parent = nullptr);
  ~QtCentral() override;

  CentralState state() const override;
  void scanForPeripherals() override;
  void stopScan() override;
  void connect(const PeripheralRef& peripheral) override;
  void cancelPeripheralConnection(const PeripheralRef& peripheral) override;
  std::vector<PeripheralRef> retrievePeripherals(const Uuid& identifier) override;

  // The UUID that stands for a device address on platforms that identify devices by address.
  static Uuid identifierForAddress(const QBluetoothAddress& address);
  static std::optional<QBluetoothAddress> addressForIdentifier(const Uuid& id);

  CentralDelegate& delegate() { return delegate_; }
  // Whether the stack has the device connected already (another program made that link): such a
  // link is used as it is and left up.
  static bool connectedNow(const QBluetoothAddress& address);
  // A pending connection to a device the stack does not know yet (BlueZ knows a device only
  // once it has heard it): the central listens in the background until it is heard.
  void lookFor(const Uuid& id);
  void stopLookingFor(const Uuid& id);
  // Whether the device's arrival is heard as it happens (its pending connection need not retry
  // on a short timer).
  bool hearsArrivalOf(const Uuid& id) const;

 private:
  std::shared_ptr<QtPeripheral> peripheralFor(const QBluetoothDeviceInfo& info);
  void sighted(const QBluetoothDeviceInfo& info);
  void updateDiscovery();  // runs while the link scans or a pending connection needs it
  void setUpAdapter();     // (again) from whatever adapter is there now
  void radioChanged();     // the adapter or its power changed
  void watchAdapters();
  void adapterReplaced();

  CentralDelegate& delegate_;
#if defined(Q_OS_LINUX)
  using LocalAdapter = BluezAdapter;  // wakes for the adapter alone
#else
  using LocalAdapter = QBluetoothLocalDevice;
#endif
  std::unique_ptr<LocalAdapter> local_;
  mutable bool adapterPresent_ = false;  // found gone by state() too
  QBluetoothDeviceDiscoveryAgent* agent_ = nullptr;
  std::map<Uuid, std::shared_ptr<QtPeripheral>> known_;
  bool scanning_ = false;  // the link's own scan
  std::set<Uuid> sought_;
  CentralState reported_ = CentralState::unknown;
  QTimer adapterCheck_;
#if defined(Q_OS_LINUX)
  BluezListener listener_;  // for a pending connection while the link does not scan
#endif

 private slots:
  void objectsChanged(const QDBusMessage& message);
};

}  // namespace corvane
