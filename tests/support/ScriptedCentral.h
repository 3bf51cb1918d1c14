/*
 * Gives tests a Bluetooth side that they control call by call. Requests from the link are only
 * counted or stored, so the test must call the link's delegate methods itself to report
 * connections and discoveries. Writes are the exception: their acknowledgements and the
 * responder's answers are scheduled on the event loop and arrive once the test advances its clock.
 */
#pragma once
// A central and peripheral that do nothing on their own: they record what the link asks of
// them, and the test (or a responder it installs) decides what comes back and when.
#include <functional>
#include <memory>
#include <vector>

#include "Catalogue.h"
#include "Central.h"
#include "EventLoop.h"

namespace corvane::testing {

struct Written {
  Bytes frame;
  WriteType type;
  // The loop's time at which the write was asked for, which lets a test check the spacing between
  // frames.
  Duration at;
};

// Must be owned by a shared_ptr: writing and notifying call shared_from_this, which throws on an
// object held any other way.
class ScriptedPeripheral final : public Peripheral, public std::enable_shared_from_this<ScriptedPeripheral> {
 public:
  ScriptedPeripheral(EventLoop& loop, std::optional<std::string> name, std::uint8_t commandProps)
      : loop_(loop), name_(std::move(name)) {
    const auto core = gatt::coreService();
    const auto dis = gatt::deviceInformation();
    // The command characteristic's properties come from the test, so the link can be shown
    // different ways of writing; the rest of the profile is fixed.
    command = {gatt::commandCharacteristic(), commandProps, core};
    battery = {gatt::batteryCharacteristic(), std::uint8_t(props::read | props::notify), core};
    // The profile holds copies, so changing command or battery later does not change what
    // services() returns.
    profile = {{core, {command, battery}},
               {dis, {{gatt::modelNumber(), props::read, dis}, {gatt::serialNumber(), props::read, dis}}}};
  }

  Uuid identifier() const override { return id; }
  std::optional<std::string> name() const override { return name_; }
  void setDelegate(CentralDelegate* d) override { delegate = d; }
  void discoverServices(const std::vector<BleUuid>&) override { ++serviceDiscoveries; }
  std::vector<Service> services() const override { return profile; }
  void discoverCharacteristics(const Service& s) override { characteristicDiscoveries.push_back(s.uuid); }
  void setNotifyValue(bool, const Characteristic& c) override { notifyRequests.push_back(c.uuid); }
  void readValue(const Characteristic& c) override { reads.push_back(c.uuid); }
  void writeValue(const Bytes& value, const Characteristic&, WriteType type) override {
    writes.push_back({value, type, loop_.now()});
    // The scheduled callbacks hold this pointer, which keeps the peripheral alive until they have
    // run.
    auto self = shared_from_this();
    if (type == WriteType::withResponse && autoAck) {
      loop_.schedule(ackDelay, [self] {
        // Delegate and ackError are looked up when the acknowledgement is due, so a test can still
        // change them after the write.
        if (self->delegate) self->delegate->didWriteValue(self, self->command, self->ackError);
      });
    }
    if (!responder) return;
    // The responder runs at once and only delivery waits. With the defaults three answers arrive
    // 60, 90 and 120 ms after the write, behind the acknowledgement at 30 ms.
    Duration at = answerDelay;
    for (auto& answer : responder(value)) {
      loop_.schedule(at, [self, answer] { self->notify(answer); });
      at += std::chrono::milliseconds(30);
    }
  }

  // The device sends a notification on the command characteristic now.
  void notify(const Bytes& bytes) {
    if (delegate) delegate->didUpdateValue(shared_from_this(), command, bytes, std::nullopt);
  }
  // For tests that turn autoAck off and decide themselves when a write is confirmed, or with which
  // error.
  void acknowledge(const std::optional<Error>& error = std::nullopt) {
    if (delegate) delegate->didWriteValue(shared_from_this(), command, error);
  }
  std::vector<Bytes> framesWritten() const {
    std::vector<Bytes> out;
    for (auto& w : writes) out.push_back(w.frame);
    return out;
  }

  Uuid id = *Uuid::parse("6A1F3C2E-1111-4222-8333-944455556666");
  Characteristic command, battery;
  std::vector<Service> profile;
  CentralDelegate* delegate = nullptr;
  std::vector<Written> writes;
  std::vector<BleUuid> reads, notifyRequests, characteristicDiscoveries;
  int serviceDiscoveries = 0;
  bool autoAck = true;
  Duration ackDelay = std::chrono::milliseconds(30);
  std::optional<Error> ackError;
  Duration answerDelay = std::chrono::milliseconds(60);
  std::function<std::vector<Bytes>(const Bytes&)> responder;

 private:
  // Not owned: the loop must outlive the peripheral.
  EventLoop& loop_;
  std::optional<std::string> name_;
};

class ScriptedCentral final : public Central {
 public:
  CentralState state() const override { return radio; }
  void scanForPeripherals() override { ++scans; }
  void stopScan() override { ++scanStops; }
  void connect(const PeripheralRef& p) override { connects.push_back(p); }
  void cancelPeripheralConnection(const PeripheralRef& p) override { cancels.push_back(p); }
  std::vector<PeripheralRef> retrievePeripherals(const Uuid& id) override {
    std::vector<PeripheralRef> out;
    // Only peripherals the test has put in known can be found; an unmatched identifier gives an
    // empty list.
    for (auto& p : known)
      if (p->identifier() == id) out.push_back(p);
    return out;
  }

  // Changing this does not tell the link; the test must also call its centralDidUpdateState.
  CentralState radio = CentralState::unknown;
  int scans = 0, scanStops = 0;
  std::vector<PeripheralRef> connects, cancels, known;
};

}  // namespace corvane::testing
