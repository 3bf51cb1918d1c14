// From the radio's state to a device ready for requests: scanning, connecting, remembering
// and reconnecting, discovering the profile, and the user's stop, disconnect and forget.
#include "IQOSManager.h"
#include "UnicodeUpper.h"
#include "Utf8.h"

namespace corvane {

namespace {
// Compared with an upper-cased name, so it must stay in capitals; "iqos one" matches as "IQOS
// ONE".
const std::string kFamilyName = "IQOS";
constexpr std::size_t kNamelessPrefix = 8;
}  // namespace

void IQOSManager::centralDidUpdateState() {
  switch (central_->state()) {
    case CentralState::unauthorized:
      setState(ConnState::bluetoothOff);
      appendLog(LogLine::Kind::error, "Bluetooth permission denied. Turn it on in Settings › Corvane.");
      publish(LinkEvent::of(LinkEvent::Kind::permissionDenied));
      break;
    case CentralState::poweredOn:
      setState(ConnState::idle);
      appendLog(LogLine::Kind::info, "Bluetooth on");
      reconnectSaved();
      break;
    // Every state other than on or denied ends here. resetLink completes the pending request and
    // the waiting write with "Disconnected", so no task is left waiting for an answer.
    default:
      setState(ConnState::bluetoothOff);
      resetLink();
      break;
  }
}

void IQOSManager::startScan() {
  if (central_->state() != CentralState::poweredOn) return;
  found_.clear();
  notify(Property::found);
  setState(ConnState::scanning);
  central_->scanForPeripherals();
  appendLog(LogLine::Kind::info, "Scanning… open the charger lid or press the button to wake the IQOS");
  // The earlier scan's timer must be cancelled first. Left running, a scan begun at 0 s and
  // restarted at 15 s would be stopped at 20 s, after 5 s instead of its full 20.
  scanTimer_.cancel();
  scanTimer_ = CancelToken{};
  exec_.spawn(scanTimer(scanTimer_));
}

Task<void> IQOSManager::scanTimer(CancelToken scan) {
  const bool ranOut = co_await pause(exec_, kScanLength, scan);  // (GCC 12: no co_await inside a condition)
  // The state is looked at again because the radio may have gone off during the pause: that moves
  // the link out of scanning without cancelling this timer.
  if (ranOut && state_ == ConnState::scanning) stopScan();
}

void IQOSManager::stopScan() {
  scanTimer_.cancel();
  central_->stopScan();
  // connect() calls this in any state, so only a scanning link falls back to idle; a ready or
  // connecting one keeps its state.
  if (state_ == ConnState::scanning) setState(ConnState::idle);
}

void IQOSManager::didDiscoverPeripheral(const PeripheralRef& peripheral, const std::optional<std::string>& localName,
                                        int rssi) {
  // Names come from the air: keep them valid UTF-8 for every screen and export.
  std::string name = sanitizeUtf8(localName ? *localName : peripheral->name().value_or(""));
  // A device without a name fails this test too, so it is listed only while all devices are shown.
  if (!showAllDevices_ && upperUtf8(name).find(kFamilyName) == std::string::npos) return;
  const Uuid id = peripheral->identifier();
  if (name.empty()) name = id.text().substr(0, kNamelessPrefix);
  // A device is reported again and again during a scan. Its entry is updated in place, which keeps
  // the list's order and logs "Found" once per scan.
  for (auto& device : found_) {
    if (device.id == id) {
      device.rssi = rssi;
      device.name = name;
      notify(Property::found);
      return;
    }
  }
  found_.push_back(FoundDevice{id, peripheral, name, rssi});
  notify(Property::found);
  appendLog(LogLine::Kind::info, "Found " + name + " (" + std::to_string(rssi) + " dBm)");
}

void IQOSManager::connect(const PeripheralRef& peripheral) {
  stopScan();
  // Already on its way to this device (or there): asking again must not start over, or the
  // confirmation that is on its way would find the link back at "connecting".
  if (peripheral_ == peripheral &&
      (state_ == ConnState::connecting || state_ == ConnState::discovering || state_ == ConnState::ready)) {
    // A connect that follows disconnect() before the loss is reported takes back the user's wish,
    // so didDisconnect may then reconnect to the saved device.
    userDisconnected_ = false;
    return;
  }
  // One connection at a time: a pending or live one to another device is ended first, and
  // from now on only the new peripheral's callbacks count.
  if (peripheral_ && peripheral_ != peripheral) {
    // Must come before aimAt, which overwrites peripheral_. The link is reset here because the old
    // device's own didDisconnect will be dropped by fromOther.
    central_->cancelPeripheralConnection(peripheral_);
    resetLink();
  }
  userDisconnected_ = false;
  aimAt(peripheral);
  setState(ConnState::connecting);
  assign(Property::deviceName, deviceName_, peripheral->name());
  appendLog(LogLine::Kind::info, "Connecting to " + peripheral->name().value_or(peripheral->identifier().text()) + "…");
  central_->connect(peripheral);
}

// The device the link speaks to from now on, however it was picked; what another device told
// is forgotten.
void IQOSManager::aimAt(const PeripheralRef& peripheral) {
  // valuesOf_ is kept apart from peripheral_ because forget() empties the latter. After device A
  // is forgotten, connecting to A again keeps its values, while connecting to B clears them. With
  // no device before, there is nothing to clear.
  if (valuesOf_ && *valuesOf_ != peripheral->identifier()) forgetDeviceValues();
  valuesOf_ = peripheral->identifier();
  peripheral_ = peripheral;
  peripheral_->setDelegate(this);
}

// Each early return leaves the state as it is, so callers set idle first. No scan is needed: the
// central is asked for the saved identifier, and the link stays at connecting until it reports
// back.
void IQOSManager::reconnectSaved() {
  if (!autoReconnect_ || userDisconnected_) return;
  auto saved = savedPeripheralID();
  if (!saved) return;
  auto known = central_->retrievePeripherals(*saved);
  if (known.empty()) return;
  aimAt(known.front());
  assign(Property::deviceName, deviceName_, peripheral_->name());
  setState(ConnState::connecting);
  appendLog(LogLine::Kind::info, "Waiting for saved device " + peripheral_->name().value_or(kFamilyName) + "…");
  central_->connect(peripheral_);
}

PeripheralRef IQOSManager::knownPeripheral(const Uuid& id) {
  auto known = central_->retrievePeripherals(id);
  return known.empty() ? nullptr : known.front();
}

void IQOSManager::didConnect(const PeripheralRef& peripheral) {
  if (fromOther(peripheral)) return;
  setState(ConnState::discovering);
  if (auto name = peripheral->name()) assign(Property::deviceName, deviceName_, std::optional(*name));
  // Detection reads deviceName_, so the name has to be assigned first; a peripheral that gives no
  // name leaves the earlier one in use.
  assign(Property::model, model_, detect(deviceName_.value_or("")));
  // Saved once the connection stands, not when it is asked for, so a failed attempt at a new
  // device leaves the previous one as the device to reconnect to.
  ports_.preferences.setValue(prefkeys::savedPeripheralID, peripheral->identifier().text());
  appendLog(LogLine::Kind::info, "Connected. Model: " + std::string(rawValue(model_)) + ". Discovering services…");
  peripheral->discoverServices({gatt::coreService(), gatt::deviceInformation()});
}

void IQOSManager::didFailToConnect(const PeripheralRef& peripheral, const std::optional<Error>& error) {
  if (fromOther(peripheral)) return;
  const std::string why = error ? error->localizedDescription() : std::string("unknown");
  appendLog(LogLine::Kind::error, "Connect failed: " + why);
  publish(LinkEvent::of(LinkEvent::Kind::connectFailed, why));
  // Idle comes before the retry: if reconnectSaved declines, the link must not stay at connecting.
  // The retry goes to the saved device, which may differ from the one that just failed.
  setState(ConnState::idle);
  reconnectSaved();
}

void IQOSManager::didDisconnect(const PeripheralRef& peripheral, const std::optional<Error>& error) {
  if (fromOther(peripheral)) return;
  resetLink();
  setState(ConnState::idle);
  appendLog(LogLine::Kind::info, "Disconnected" + (error ? ": " + error->localizedDescription() : std::string()));
  publish(LinkEvent::of(LinkEvent::Kind::linkLost, error ? error->localizedDescription() : std::string()));
  // linkLost is published for a user's disconnect as well; what differs is that the link then
  // stays idle.
  if (!userDisconnected_) reconnectSaved();
}

void IQOSManager::didDiscoverServices(const PeripheralRef& peripheral, const std::optional<Error>& error) {
  if (fromOther(peripheral)) return;
  // An error does not end the step: services already known are still explored, and with none the
  // missing core service is reported below.
  if (error) appendLog(LogLine::Kind::error, "Service discovery: " + error->localizedDescription());
  gatt_.clear();  // a new connection's table
  bool haveCore = false;
  for (const auto& service : peripheral->services()) {
    appendLog(LogLine::Kind::info, "Service " + service.uuid.text());
    peripheral->discoverCharacteristics(service);
    haveCore = haveCore || service.uuid == gatt::coreService();
  }
  if (!haveCore) {
    appendLog(LogLine::Kind::error, "IQOS core service not found — is this an ILUMA?");
    publish(LinkEvent::of(LinkEvent::Kind::servicesMissing));
  }
}

void IQOSManager::didDiscoverCharacteristics(const PeripheralRef& peripheral, const Service& service,
                                             const std::optional<Error>&) {
  if (fromOther(peripheral)) return;
  // A service reported twice replaces its earlier entry, so the table holds one entry per UUID.
  std::erase_if(gatt_, [&](const Service& s) { return s.uuid == service.uuid; });
  gatt_.push_back(service);
  for (const auto& c : service.characteristics) {
    if (c.uuid == gatt::commandCharacteristic()) {
      scp_ = c;
      // The confirmation of this subscription is what makes the link ready, in
      // didUpdateNotificationState.
      peripheral->setNotifyValue(true, c);
    } else if (c.uuid == gatt::batteryCharacteristic()) {
      batteryChar_ = c;
      if (c.properties & (props::notify | props::indicate)) peripheral->setNotifyValue(true, c);
      // The read brings a first level at once instead of waiting for the next notification, and is
      // the sole source when the characteristic cannot notify.
      readCharacteristic(c);
    } else if (c.uuid == gatt::modelNumber() || c.uuid == gatt::softwareRevision() ||
               c.uuid == gatt::manufacturerName() || c.uuid == gatt::serialNumber()) {
      readCharacteristic(c);
    } else {
      appendLog(LogLine::Kind::info, "Char " + c.uuid.text() + " props=" + std::to_string(c.properties));
    }
  }
}

void IQOSManager::didUpdateNotificationState(const PeripheralRef& peripheral, const Characteristic& c,
                                             const std::optional<Error>& error) {
  if (fromOther(peripheral)) return;
  if (error) {
    appendLog(LogLine::Kind::error, "Notify " + c.uuid.text() + ": " + error->localizedDescription());
    publish(LinkEvent::of(LinkEvent::Kind::notificationsFailed, c.uuid.text() + ": " + error->localizedDescription()));
    return;
  }
  onAir(AirRecord::Kind::subscribed, c);
  // The battery's subscription does not count, and a repeated confirmation finds the link already
  // ready, so one connection starts one refresh here.
  if (c.uuid == gatt::commandCharacteristic() && state_ == ConnState::discovering) {
    setState(ConnState::ready);
    appendLog(LogLine::Kind::info, "Ready");
    publish(LinkEvent::of(LinkEvent::Kind::ready));
    exec_.spawn(refresh());
  }
}

void IQOSManager::disconnect() {
  // Set before the cancellation, so that didDisconnect finds it however soon it comes. It holds
  // until the next connect(), even if the radio goes off and on, but is not stored in the
  // preferences.
  userDisconnected_ = true;
  if (peripheral_) central_->cancelPeripheralConnection(peripheral_);
}

void IQOSManager::forget() {
  userDisconnected_ = true;
  if (peripheral_) central_->cancelPeripheralConnection(peripheral_);
  ports_.preferences.remove(prefkeys::savedPeripheralID);
  // With peripheral_ empty, fromOther lets callbacks through, so the forgotten device's
  // didDisconnect still resets the link and sets it to idle.
  peripheral_.reset();
  assign(Property::deviceName, deviceName_, std::optional<std::string>{});
}

}  // namespace corvane
