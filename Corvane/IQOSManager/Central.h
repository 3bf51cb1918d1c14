#pragma once
// The Bluetooth LE central as the link sees it: the calls it makes and the ten callbacks it
// handles. Every callback arrives on the link thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Bytes.h"
#include "Error.h"
#include "Uuid.h"

namespace corvane {

// Characteristic property bits.
namespace props {
inline constexpr std::uint8_t read = 0x02;
inline constexpr std::uint8_t writeWithoutResponse = 0x04;
inline constexpr std::uint8_t write = 0x08;
inline constexpr std::uint8_t notify = 0x10;
inline constexpr std::uint8_t indicate = 0x20;
}  // namespace props

struct Characteristic {
  BleUuid uuid;
  std::uint8_t properties = 0;
  BleUuid service;
  bool operator==(const Characteristic&) const = default;
};

struct Service {
  BleUuid uuid;
  std::vector<Characteristic> characteristics;
};

// Radio states; only unauthorized and poweredOn mean anything to the link.
enum class CentralState {
  unknown = 0,
  resetting = 1,
  unsupported = 2,
  unauthorized = 3,
  poweredOff = 4,
  poweredOn = 5
};

enum class WriteType { withResponse, withoutResponse };

class CentralDelegate;

class Peripheral {
 public:
  virtual ~Peripheral() = default;
  virtual Uuid identifier() const = 0;
  virtual std::optional<std::string> name() const = 0;
  virtual void setDelegate(CentralDelegate* delegate) = 0;
  virtual void discoverServices(const std::vector<BleUuid>& uuids) = 0;
  virtual std::vector<Service> services() const = 0;
  // Discovers every characteristic of the service.
  virtual void discoverCharacteristics(const Service& service) = 0;
  virtual void setNotifyValue(bool enabled, const Characteristic& characteristic) = 0;
  virtual void readValue(const Characteristic& characteristic) = 0;
  virtual void writeValue(const Bytes& value, const Characteristic& characteristic, WriteType type) = 0;
};

using PeripheralRef = std::shared_ptr<Peripheral>;

class Central {
 public:
  virtual ~Central() = default;
  virtual CentralState state() const = 0;
  // No service filter; each peripheral reported once per scan unless it changes.
  virtual void scanForPeripherals() = 0;
  virtual void stopScan() = 0;
  // Stays pending until connected or failed; never times out by itself.
  virtual void connect(const PeripheralRef& peripheral) = 0;
  // A disconnection callback follows.
  virtual void cancelPeripheralConnection(const PeripheralRef& peripheral) = 0;
  virtual std::vector<PeripheralRef> retrievePeripherals(const Uuid& identifier) = 0;
};

class CentralDelegate {
 public:
  virtual ~CentralDelegate() = default;
  virtual void centralDidUpdateState() = 0;
  // localName: the advertised local name, when the advertisement carries one.
  virtual void didDiscoverPeripheral(const PeripheralRef& peripheral, const std::optional<std::string>& localName,
                                     int rssi) = 0;
  virtual void didConnect(const PeripheralRef& peripheral) = 0;
  virtual void didFailToConnect(const PeripheralRef& peripheral, const std::optional<Error>& error) = 0;
  virtual void didDisconnect(const PeripheralRef& peripheral, const std::optional<Error>& error) = 0;
  virtual void didDiscoverServices(const PeripheralRef& peripheral, const std::optional<Error>& error) = 0;
  virtual void didDiscoverCharacteristics(const PeripheralRef& peripheral, const Service& service,
                                          const std::optional<Error>& error) = 0;
  virtual void didUpdateNotificationState(const PeripheralRef& peripheral, const Characteristic& characteristic,
                                          const std::optional<Error>& error) = 0;
  virtual void didUpdateValue(const PeripheralRef& peripheral, const Characteristic& characteristic, const Bytes& value,
                              const std::optional<Error>& error) = 0;
  virtual void didWriteValue(const PeripheralRef& peripheral, const Characteristic& characteristic,
                             const std::optional<Error>& error) = 0;
};

}  // namespace corvane
