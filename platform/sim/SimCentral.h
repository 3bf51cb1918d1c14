#pragma once
// A Bluetooth central whose only peers are the simulated device and two neighbours that are
// not IQOS devices. The link cannot tell it from a real stack: every callback is delivered
// later, on the scheduler, with a latency of one or two connection events.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Central.h"
#include "ReplayDevice.h"
#include "SimDevice.h"
#include "Task.h"

namespace corvane::sim {

struct SimOptions {
  std::string name = "IQOS ILUMA i PRIME";
  std::uint64_t seed = 0;
  Duration latency = std::chrono::milliseconds(30);     // one connection event
  bool commandWithResponse = true;                      // the command characteristic offers write with response (0x08)
  bool batteryNotifies = true;                          // the battery characteristic offers notify (0x10)
  bool hasCoreService = true;                           // the vendor service is there at all
  Duration batteryInterval = std::chrono::seconds(30);  // unasked battery values while notifying
  std::vector<std::string> alsoNearby;                  // more simulated devices of the family, by name
  // When set, the device answers as this capture shows (its GATT table too, when the capture
  // has one) instead of as the simulated device would.
  std::shared_ptr<const capture::Recording> replay;
};

// Faults that tests and `--simulate` runs can switch on at any moment.
struct SimFaults {
  int failConnections = 0;  // the next n connection attempts fail
  bool outOfRange = false;  // connections stay pending until the device is back in range
  bool silent = false;      // frames are accepted, nothing is answered
  bool unreadable = false;  // reads of characteristics are never answered
  Duration answerDelay{0};  // answers come this much later than usual
  Duration ackDelay{0};     // acknowledgements of writes come this much later than usual
  AnswerDamage damage = AnswerDamage::none;
  bool refuseWrites = false;  // writes with response are acknowledged with an error
  bool refuseNotify = false;  // enabling notifications fails
  int dropAtFrame = 0;        // the link drops when the n-th frame (counted from 1) arrives
};

class SimCentral final : public Central {
 public:
  SimCentral(Scheduler& scheduler, CentralDelegate& delegate, SimOptions options = {},
             CentralState radio = CentralState::poweredOn);
  ~SimCentral() override;

  CentralState state() const override { return radio_; }
  void scanForPeripherals() override;
  void stopScan() override;
  void connect(const PeripheralRef& peripheral) override;
  void cancelPeripheralConnection(const PeripheralRef& peripheral) override;
  std::vector<PeripheralRef> retrievePeripherals(const Uuid& identifier) override;

  // --- Controls for tests, tools and the tour ---
  void setRadio(CentralState state);
  void dropLink();  // the device goes out of range mid-connection
  void setInRange(bool inRange);
  void pushBattery();   // the device sends its battery value now
  SimDevice& device();  // the first simulated device (the one `name` names)
  Uuid deviceId() const;
  bool connected() const;
  SimFaults faults;
  int framesReceived() const { return framesReceived_; }

  class SimPeripheral;

 private:
  friend class SimPeripheral;
  void deliver(Duration after, std::function<void()> fn) { exec_.after(after, std::move(fn)); }
  void sighting(int round);
  void batteryTick(std::uint64_t session);
  void linkLost(const std::shared_ptr<SimPeripheral>& p, std::optional<Error> error);

  CentralDelegate& delegate_;
  SimOptions options_;
  CentralState radio_;
  bool scanning_ = false;
  std::uint64_t scanSession_ = 0;
  int framesReceived_ = 0;
  std::vector<std::shared_ptr<SimPeripheral>> peripherals_;  // [0] is the simulated device
  Executor exec_;
};

// The simulated device's GATT profile and the values of its readable characteristics; the
// fake BlueZ serves the same ones.
std::vector<Service> deviceProfile(const SimOptions& options);
Bytes readableValue(const SimDevice& device, const BleUuid& characteristic);

// A stable identifier for a simulated device name: the same name is the same device.
Uuid simulatedIdentifier(const std::string& name);

}  // namespace corvane::sim
