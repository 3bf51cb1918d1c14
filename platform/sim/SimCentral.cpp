/*
 * Plays a Bluetooth central with a few peripherals around it, so that the link can run without a
 * radio. Requests change the link state or ask a device model for its answer, and most results
 * reach the delegate later through the scheduler, delayed by multiples of the configured latency.
 * Each peripheral carries a session number that goes up whenever its link is reset, and delayed
 * connection results and frame answers compare it before they act. The first peripheral is the
 * main device, the one that link drops, range changes and battery pushes work on. The shared fault
 * settings are looked at as each request is handled.
 */
#include "SimCentral.h"

#include "Catalogue.h"

namespace corvane::sim {

// Hashes the name twice with different start values and spreads both results over the 16 bytes,
// low byte first. The same name gives the same identifier on every run, so an identifier stored
// earlier still finds its device.
Uuid simulatedIdentifier(const std::string& name) {
  Uuid u;
  std::uint64_t h1 = 1469598103934665603ull, h2 = 0x84222325CBF29CE4ull;
  // Unsigned, because a plain char may be negative above 0x7F and would then flip the upper bits
  // of the hash on some platforms only.
  for (unsigned char c : name) {
    h1 = (h1 ^ c) * 1099511628211ull;
    h2 = (h2 ^ c) * 0x100000001B3ull + 0x9E37;
  }
  for (int i = 0; i < 8; ++i) {
    u.bytes[i] = std::uint8_t(h1 >> (8 * i));
    u.bytes[8 + i] = std::uint8_t(h2 >> (8 * i));
  }
  // Sets the version 4 and variant bits of a random UUID: a byte 6 of 0xAB becomes 0x4B, a byte 8
  // of 0xFF becomes 0xBF.
  u.bytes[6] = std::uint8_t((u.bytes[6] & 0x0F) | 0x40);
  u.bytes[8] = std::uint8_t((u.bytes[8] & 0x3F) | 0x80);
  return u;
}

// Builds the GATT table from the options. Without the core service there is neither a command nor
// a battery characteristic, and only the device information is left to discover.
std::vector<Service> deviceProfile(const SimOptions& o) {
  std::vector<Service> out;
  if (o.hasCoreService) {
    const auto core = gatt::coreService();
    // The command characteristic offers exactly one of the two write types, so a client that goes
    // by the properties has to pick the right one.
    const std::uint8_t cmd =
        std::uint8_t(props::notify | (o.commandWithResponse ? props::write : props::writeWithoutResponse));
    const std::uint8_t bat = std::uint8_t(props::read | (o.batteryNotifies ? props::notify : 0));
    out.push_back({core, {{gatt::commandCharacteristic(), cmd, core}, {gatt::batteryCharacteristic(), bat, core}}});
  }
  const auto dis = gatt::deviceInformation();
  out.push_back({dis,
                 {{gatt::modelNumber(), props::read, dis},
                  {gatt::serialNumber(), props::read, dis},
                  {gatt::softwareRevision(), props::read, dis},
                  {gatt::manufacturerName(), props::read, dis}}});
  return out;
}

// The battery frame is made at the moment of the read, so it follows the current device state. An
// unknown characteristic gives empty bytes, not an error.
Bytes readableValue(const SimDevice& device, const BleUuid& characteristic) {
  auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
  if (characteristic == gatt::batteryCharacteristic()) return device.batteryFrame();
  if (characteristic == gatt::modelNumber()) return text(device.modelNumber());
  if (characteristic == gatt::serialNumber()) return text(device.state.serialNumber);
  if (characteristic == gatt::softwareRevision()) return text(device.state.softwareRevision);
  if (characteristic == gatt::manufacturerName()) return text(device.state.manufacturer);
  return {};
}

// One simulated peripheral. With no device model it is a mere neighbour that can be found and
// connected but ignores writes; with a replay, the recording supplies the answers and the read
// values in place of the model.
class SimCentral::SimPeripheral final : public Peripheral, public std::enable_shared_from_this<SimPeripheral> {
 public:
  enum class Link { none, pending, connected };

  SimPeripheral(SimCentral& central, Uuid id, std::optional<std::string> name, int rssi,
                std::unique_ptr<SimDevice> device, std::unique_ptr<ReplayDevice> replay = nullptr)
      : rssi_(rssi),
        central_(central),
        id_(id),
        name_(std::move(name)),
        device_(std::move(device)),
        replay_(std::move(replay)) {}

  Uuid identifier() const override { return id_; }
  std::optional<std::string> name() const override { return name_; }
  void setDelegate(CentralDelegate* d) override { delegate_ = d; }

  // The requested UUIDs are ignored and the whole table is reported. The list is filled only when
  // the answer arrives, so services() stays empty until then.
  void discoverServices(const std::vector<BleUuid>&) override {
    later(1, [self = self()] {
      if (self->link != Link::connected) return;
      self->discovered_ = self->profile();
      self->delegate().didDiscoverServices(self, std::nullopt);
    });
  }
  std::vector<Service> services() const override { return discovered_; }
  void discoverCharacteristics(const Service& service) override {
    later(1, [self = self(), service] {
      if (self->link == Link::connected) self->delegate().didDiscoverCharacteristics(self, service, std::nullopt);
    });
  }
  void setNotifyValue(bool enabled, const Characteristic& c) override {
    later(1, [self = self(), enabled, c] {
      if (self->link != Link::connected) return;
      // A refusal leaves the notifying flags as they were and reports the error through the same
      // callback as a success.
      if (self->central_.faults.refuseNotify) {
        self->delegate().didUpdateNotificationState(self, c, Error::platform("Notifications are not permitted."));
        return;
      }
      if (c.uuid == gatt::commandCharacteristic()) self->commandNotifying = enabled;
      if (c.uuid == gatt::batteryCharacteristic()) {
        self->batteryNotifying = enabled;
        // Starts the periodic battery values. The first comes a full interval later, so the
        // confirmation below is not held up by it.
        if (enabled) self->central_.batteryTick(self->session);
      }
      self->delegate().didUpdateNotificationState(self, c, std::nullopt);
    });
  }
  void readValue(const Characteristic& c) override {
    later(1, [self = self(), c] {
      // With the unreadable fault a read gets no callback at all, not even an error: the caller
      // has to time out by itself.
      if (self->link != Link::connected || self->central_.faults.unreadable) return;
      // A replayed device refuses a read its capture never saw, as a device refuses an unreadable one.
      if (self->replay_ && !self->replay_->read(c.uuid))
        return self->delegate().didUpdateValue(self, c, {}, Error::platform("Reading is not permitted."));
      self->delegate().didUpdateValue(self, c, self->valueOf(c), std::nullopt);
    });
  }
  void writeValue(const Bytes& value, const Characteristic& c, WriteType type) override {
    if (link != Link::connected || !device_ || c.uuid != gatt::commandCharacteristic()) return;
    auto& faults = central_.faults;
    // Counted before any fault applies, so refused and unanswered frames count too. A dropAtFrame
    // of 3 loses the link on the third frame, which gets neither acknowledgement nor answer; 0
    // turns the fault off.
    const int n = ++central_.framesReceived_;
    if (faults.dropAtFrame && n == faults.dropAtFrame) {
      central_.dropLink();
      return;
    }
    if (type == WriteType::withResponse) {
      std::optional<Error> ackError;
      if (faults.refuseWrites) ackError = Error::platform("Writing is not permitted.");
      central_.deliver(central_.options_.latency + faults.ackDelay, [self = self(), c, ackError, s = session] {
        if (self->link == Link::connected && self->session == s) self->delegate().didWriteValue(self, c, ackError);
      });
      // A refused write never reaches the device, so its state does not change and no answer
      // follows.
      if (ackError) return;
    }
    // Comes after the acknowledgement is queued: a silent device still confirms a write with
    // response, but does not handle the frame.
    if (faults.silent) return;
    // The device handles the frame now, and only the delivery waits. With a latency of 10 ms and
    // no extra delays, the acknowledgement is due at 10 ms and two answers at 20 and 30 ms.
    auto answers = replay_ ? replay_->answer(value) : device_->handleFrame(value, faults.damage);
    Duration at = 2 * central_.options_.latency + faults.answerDelay;
    for (auto& a : answers) {
      central_.deliver(at, [self = self(), c, a, s = session] {
        // Notifications are checked on delivery, not on writing: an answer that falls due while
        // they are off is lost, not kept for later.
        if (self->link == Link::connected && self->session == s && self->commandNotifying)
          self->delegate().didUpdateValue(self, c, a, std::nullopt);
      });
      at += central_.options_.latency;
    }
  }

  Link link = Link::none;
  std::uint64_t session = 0;  // a new one per connection: nothing from an old link leaks into a new one
  bool commandNotifying = false;
  bool batteryNotifying = false;
  int rssi_;
  SimDevice* device() const { return device_.get(); }
  // The battery value the device sends now.
  Bytes batteryFrame() const {
    if (replay_) return replay_->battery().value_or(Bytes{});
    return device_->batteryFrame();
  }
  // Ends the link without telling anyone; callers report it themselves where a report is due.
  // Raising the session voids the delayed work that remembered the old one, and the service list
  // must be discovered anew.
  void resetLink() {
    link = Link::none;
    ++session;
    commandNotifying = batteryNotifying = false;
    discovered_.clear();
  }

 private:
  std::shared_ptr<SimPeripheral> self() { return shared_from_this(); }
  CentralDelegate& delegate() { return delegate_ ? *delegate_ : central_.delegate_; }
  // The queued functions hold a shared pointer to the peripheral, so it lives until they have run.
  void later(int events, std::function<void()> fn) {
    central_.deliver(events * central_.options_.latency, std::move(fn));
  }

  std::vector<Service> profile() const {
    if (!device_)  // a neighbour: a battery service and nothing else
      return {{BleUuid::from16(0x180F), {{BleUuid::from16(0x2A19), props::read, BleUuid::from16(0x180F)}}}};
    // A recording without a usable table falls back to the one built from the options.
    if (replay_ && !replay_->services().empty()) return replay_->services();
    return deviceProfile(central_.options_);
  }

  Bytes valueOf(const Characteristic& c) const {
    if (replay_) return replay_->read(c.uuid).value_or(Bytes{});
    return device_ ? readableValue(*device_, c.uuid) : Bytes{0x64};
  }

  SimCentral& central_;
  Uuid id_;
  std::optional<std::string> name_;
  std::unique_ptr<SimDevice> device_;
  std::unique_ptr<ReplayDevice> replay_;
  CentralDelegate* delegate_ = nullptr;
  std::vector<Service> discovered_;
};

SimCentral::SimCentral(Scheduler& scheduler, CentralDelegate& delegate, SimOptions options, CentralState radio)
    : delegate_(delegate), options_(std::move(options)), radio_(radio), exec_(scheduler) {
  // The main device must stay first, since other methods reach it by index 0. It alone gets the
  // replay.
  peripherals_.push_back(
      std::make_shared<SimPeripheral>(*this, simulatedIdentifier(options_.name), options_.name, -58,
                                      std::make_unique<SimDevice>(options_.name, options_.seed),
                                      options_.replay ? std::make_unique<ReplayDevice>(*options_.replay) : nullptr));
  for (const auto& other : options_.alsoNearby)
    peripherals_.push_back(std::make_shared<SimPeripheral>(*this, simulatedIdentifier(other), other, -71,
                                                           std::make_unique<SimDevice>(other, options_.seed)));
  peripherals_.push_back(std::make_shared<SimPeripheral>(*this, simulatedIdentifier("neighbour:speaker"),
                                                         std::string("Kitchen Speaker"), -81, nullptr));
  peripherals_.push_back(
      std::make_shared<SimPeripheral>(*this, simulatedIdentifier("neighbour:nameless"), std::nullopt, -92, nullptr));
  // Like a real stack, the first radio state comes later, not during construction.
  exec_.post([this] { delegate_.centralDidUpdateState(); });
}

SimCentral::~SimCentral() = default;

SimDevice& SimCentral::device() { return *peripherals_[0]->device(); }
Uuid SimCentral::deviceId() const { return peripherals_[0]->identifier(); }
bool SimCentral::connected() const { return peripherals_[0]->link == SimPeripheral::Link::connected; }

void SimCentral::scanForPeripherals() {
  if (radio_ != CentralState::poweredOn) return;
  scanning_ = true;
  // All 64 rounds are queued at once, the last at 126.3 seconds. A new scan takes a new number, so
  // rounds left from a stopped scan do not add to its sightings.
  const auto session = ++scanSession_;
  // The device answers the first advertising event, the neighbours a little later; then each
  // is seen again every two seconds with a slightly different signal.
  for (int round = 0; round < 64; ++round) {
    exec_.after(std::chrono::milliseconds(300) + std::chrono::seconds(2) * round, [this, session, round] {
      if (scanning_ && scanSession_ == session) sighting(round);
    });
  }
}

void SimCentral::sighting(int round) {
  static constexpr int kWobble[] = {0, -2, 1, -1, 3, -3, 2, 0};
  for (auto& p : peripherals_) {
    // Connected peripherals are not seen, as they no longer advertise. The range fault hides those
    // with a device model, while plain neighbours are still found.
    if (p->link == SimPeripheral::Link::connected || (p->device() && faults.outOfRange)) continue;
    // The signal repeats after eight rounds: round 9 uses entry 1, so a device at -58 is reported
    // at -60.
    delegate_.didDiscoverPeripheral(p, p->name(), p->rssi_ + kWobble[round % 8]);
  }
}

void SimCentral::stopScan() { scanning_ = false; }

// Does nothing, and calls nothing back, when the radio is off or the link is already up. Otherwise
// the request stays pending, and its result counts only if neither the state nor the session has
// changed by then.
void SimCentral::connect(const PeripheralRef& peripheral) {
  auto p = std::static_pointer_cast<SimPeripheral>(peripheral);
  if (radio_ != CentralState::poweredOn || p->link == SimPeripheral::Link::connected) return;
  p->link = SimPeripheral::Link::pending;
  const auto session = p->session;
  if (faults.failConnections > 0) {
    // Each failing attempt uses up one: with 2 set, two attempts fail and the third can succeed.
    --faults.failConnections;
    deliver(options_.latency, [this, p, session] {
      if (p->link != SimPeripheral::Link::pending || p->session != session) return;
      // Reset before the callback, so that the delegate can ask for a new connection from inside
      // it.
      p->resetLink();
      delegate_.didFailToConnect(p, Error::platform("Connection failed (simulated)."));
    });
    return;
  }
  if (p->device() && faults.outOfRange) return;  // stays pending until setInRange(true)
  deliver(2 * options_.latency, [this, p, session] {
    if (p->link != SimPeripheral::Link::pending || p->session != session) return;
    p->link = SimPeripheral::Link::connected;
    delegate_.didConnect(p);
  });
}

// The link is gone at once and only the callback is delayed. A request that was still pending is
// also answered with a disconnection, without an error.
void SimCentral::cancelPeripheralConnection(const PeripheralRef& peripheral) {
  auto p = std::static_pointer_cast<SimPeripheral>(peripheral);
  if (p->link == SimPeripheral::Link::none) return;
  p->resetLink();
  deliver(options_.latency, [this, p] { delegate_.didDisconnect(p, std::nullopt); });
}

std::vector<PeripheralRef> SimCentral::retrievePeripherals(const Uuid& identifier) {
  for (auto& p : peripherals_)
    if (p->identifier() == identifier) return {p};
  return {};
}

void SimCentral::setRadio(CentralState state) {
  radio_ = state;
  if (state != CentralState::poweredOn) {
    scanning_ = false;
    for (auto& p : peripherals_) {
      if (p->link == SimPeripheral::Link::none) continue;
      // Pending requests end here too, and their queued results are void through the new session.
      // They are not taken up again when the radio returns.
      p->resetLink();
      // The stack tells about the lost link before the radio state, as a phone does.
      exec_.post([this, p] { delegate_.didDisconnect(p, Error::platform("Bluetooth is powered off.")); });
    }
  }
  exec_.post([this] { delegate_.centralDidUpdateState(); });
}

// Only a link that was up is reported as lost; a pending request ends silently. The old state has
// to be read before the reset clears it.
void SimCentral::linkLost(const std::shared_ptr<SimPeripheral>& p, std::optional<Error> error) {
  if (p->link == SimPeripheral::Link::none) return;
  const bool wasConnected = p->link == SimPeripheral::Link::connected;
  p->resetLink();
  if (wasConnected) exec_.post([this, p, error = std::move(error)] { delegate_.didDisconnect(p, error); });
}

void SimCentral::dropLink() {
  linkLost(peripherals_[0], Error::platform("The connection has timed out unexpectedly."));
}

// Going out of range hides the device and holds new connections back, but does not end a link that
// is up. Coming back completes a pending request after the usual two latencies.
void SimCentral::setInRange(bool inRange) {
  faults.outOfRange = !inRange;
  auto& p = peripherals_[0];
  if (inRange && p->link == SimPeripheral::Link::pending) {
    const auto session = p->session;
    deliver(2 * options_.latency, [this, p, session] {
      // If two results are queued for the same request, the first one connects and the second
      // finds the link no longer pending.
      if (p->link != SimPeripheral::Link::pending || p->session != session) return;
      p->link = SimPeripheral::Link::connected;
      delegate_.didConnect(p);
    });
  }
}

void SimCentral::pushBattery() {
  auto& p = peripherals_[0];
  if (p->link != SimPeripheral::Link::connected || !p->batteryNotifying) return;
  Characteristic c{gatt::batteryCharacteristic(), 0, gatt::coreService()};
  // Sent directly, without latency. A replay with no recorded battery value gives empty bytes, and
  // then nothing is sent.
  if (Bytes value = p->batteryFrame(); !value.empty()) delegate_.didUpdateValue(p, c, value, std::nullopt);
}

// Each tick queues the next, so the chain lasts as long as its connection. It ends at the first
// tick that finds the link down, a newer session or battery notifications off.
void SimCentral::batteryTick(std::uint64_t session) {
  exec_.after(options_.batteryInterval, [this, session] {
    auto& p = peripherals_[0];
    if (p->link != SimPeripheral::Link::connected || p->session != session || !p->batteryNotifying) return;
    // The charge moves before the value is sent, so each periodic value already shows the new
    // state.
    p->device()->chargeTick();
    pushBattery();
    batteryTick(session);
  });
}

}  // namespace corvane::sim
