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
// - What BlueZ has (the adapter, its power, the devices it knows) is kept from its own signals:
//   the central itself never waits for bluetoothd. Qt Bluetooth does, inside some of its calls,
//   which is why the app and the tool run the central on a thread of its own (CentralThread.h).
#include <QBluetoothDeviceDiscoveryAgent>
#include <QObject>
#include <QTimer>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "BluezListener.h"
#include "BluezObjectTree.h"
#include "Central.h"

namespace corvane {

class QtPeripheral;

// What the central knows of BlueZ's devices, published for another thread to read without
// waiting: whether there is an adapter, and the names BlueZ remembers, by address.
struct KnownDevices {
  mutable std::mutex lock;
  bool adapter = false;
  std::map<std::uint64_t, std::string> names;
};

class QtCentral final : public QObject, public Central {
  Q_OBJECT
 public:
  explicit QtCentral(CentralDelegate& delegate, std::shared_ptr<KnownDevices> known = {}, QObject* parent = nullptr);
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
  bool connectedNow(const QBluetoothAddress& address) const;
  // Whether another program still listens to the device, once this process's own notification
  // sessions have ended (they are ended here): such a link is left up for it.
  bool othersListen(const QBluetoothAddress& address);
  // The tree of BlueZ's objects this central follows.
  BluezObjectTree& bluez() { return tree_; }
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
  void adaptersChanged();  // what BlueZ says of its adapters changed
  void publishKnown();
  bool powered() const;

  CentralDelegate& delegate_;
  std::shared_ptr<KnownDevices> published_;
  BluezObjectTree tree_;
  QString adapterPath_;  // the adapter set up, empty when none
  bool adapterPresent_ = false;
  QBluetoothDeviceDiscoveryAgent* agent_ = nullptr;
  std::map<Uuid, std::shared_ptr<QtPeripheral>> known_;
  bool scanning_ = false;  // the link's own scan
  std::set<Uuid> sought_;
  CentralState reported_ = CentralState::unknown;
  QTimer adapterCheck_;
  BluezListener listener_;  // for a pending connection while the link does not scan
};

}  // namespace corvane
