#pragma once
// One remote device behind a QLowEnergyController, as the link's Peripheral.
#include <QBluetoothDeviceInfo>
#include <QElapsedTimer>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QObject>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>

#include "Central.h"
#include "DeviceUseLock.h"

namespace corvane {

class QtCentral;

class QtPeripheral final : public QObject, public Peripheral, public std::enable_shared_from_this<QtPeripheral> {
  Q_OBJECT
 public:
  QtPeripheral(QtCentral& central, const QBluetoothDeviceInfo& info, Uuid id);
  ~QtPeripheral() override;

  Uuid identifier() const override { return id_; }
  std::optional<std::string> name() const override;
  void setDelegate(CentralDelegate* delegate) override { delegate_ = delegate; }
  void discoverServices(const std::vector<BleUuid>& uuids) override;
  std::vector<Service> services() const override;
  void discoverCharacteristics(const Service& service) override;
  void setNotifyValue(bool enabled, const Characteristic& characteristic) override;
  void readValue(const Characteristic& characteristic) override;
  void writeValue(const Bytes& value, const Characteristic& characteristic, WriteType type) override;

  void updateInfo(const QBluetoothDeviceInfo& info);
  // Connection, kept pending until connected, refused or cancelled. While pending the central
  // listens for the device: an attempt starts the moment it is heard; an attempt that fails
  // because the device is not there is retried after a growing pause.
  void startConnecting();
  void cancel();
  void heard();  // the stack has just heard the device: a waiting attempt starts now
  // The radio or the adapter went away: every connection ends without a callback (the link
  // hears the radio state instead, as on a phone), and nothing already queued is delivered.
  void radioLost();

 private:
  CentralDelegate& delegate();
  void later(std::function<void(const PeripheralRef&)> fn);  // a callback from the event loop
  void deliverValue(const Characteristic& ch, const QByteArray& value);
  void attempt();
  void retryLater();
  void attemptFailed(const QString& why);
  void waitToJoin(const QString& why);
  void refused(const QString& why);
  void dropController();
  void letGo();
  void clearServices();
  QLowEnergyService* serviceFor(const BleUuid& uuid) const;
  Characteristic toCharacteristic(const QLowEnergyCharacteristic& c, const BleUuid& service) const;
  QLowEnergyCharacteristic findCharacteristic(const Characteristic& c, QLowEnergyService** owner) const;
  void watchService(QLowEnergyService* service, const BleUuid& uuid);

  QtCentral& central_;
  QBluetoothDeviceInfo info_;
  Uuid id_;
  CentralDelegate* delegate_ = nullptr;
  QLowEnergyController* controller_ = nullptr;
  enum class Link { none, pending, connected } link_ = Link::none;
  // Whether this process made the link: only such a link is ended with a disconnection (for
  // BlueZ that would drop it for every program sharing it), and only while no other listens.
  bool ours_ = true;
  DeviceUseLock useLock_;
  bool discovered_ = false;  // the service discovery of this connection has ended
  QTimer retry_;
  int failures_ = 0;      // attempts failed in a row, for the pause before the next
  bool refused_ = false;  // the last attempt was refused by a device that is there
  QElapsedTimer attemptClock_;
  QElapsedTimer joinClock_;  // since a quick refusal, while another program's connection may come
  bool joinTried_ = false;   // once a connection: a second quick refusal is said at once
  quint64 epoch_ = 0;        // bumped when the link is dropped: queued callbacks of before are void
  std::vector<BleUuid> wanted_;
  std::map<std::string, QLowEnergyService*> services_;  // by UUID text, in discovery order below
  std::vector<BleUuid> serviceOrder_;
  // Reads in flight per characteristic (UUID text). BlueZ reports a read of a notifying
  // characteristic as a change before the read's own answer: that change is the answer, and
  // the read's answer that follows is not delivered again.
  struct Reads {
    int pending = 0;           // asked, not yet answered by the read callback
    int answeredByChange = 0;  // of those, already delivered through a change
  };
  std::map<std::string, Reads> reads_;
};

}  // namespace corvane
