#pragma once
// One remote device behind a QLowEnergyController, as the link's Peripheral.
#include <QBluetoothDeviceInfo>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QObject>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "Central.h"

namespace corvane {

class QtCentral;

class QtPeripheral final : public QObject, public Peripheral, public std::enable_shared_from_this<QtPeripheral> {
  Q_OBJECT
 public:
  QtPeripheral(QtCentral& central, QBluetoothDeviceInfo info, Uuid id);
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
  // Connection, kept pending with retries until connected or cancelled.
  void startConnecting();
  void cancel();
  void heard();  // the stack has just heard the device: a waiting attempt starts now

 private:
  CentralDelegate& delegate();
  void later(std::function<void(const PeripheralRef&)> fn);  // a callback from the event loop
  void deliverValue(const Characteristic& ch, const QByteArray& value);
  void attempt();
  void retryLater();
  void dropController();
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
  QTimer retry_;
  int failures_ = 0;
  std::vector<BleUuid> wanted_;
  std::map<std::string, QLowEnergyService*> services_;  // by UUID text, in discovery order below
  std::vector<BleUuid> serviceOrder_;
  std::set<std::string> readsPending_;  // characteristic UUID texts
};

}  // namespace corvane
