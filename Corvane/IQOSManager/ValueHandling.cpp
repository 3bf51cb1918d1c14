// Values that arrive from the device outside the request engine's own waiting: routing by
// characteristic, the battery frame and the Device Information strings.
#include "IQOSManager.h"
#include "Utf8.h"

#include <algorithm>

namespace corvane {

void IQOSManager::handleCharacteristicValue(const Characteristic& c, const Bytes& value,
                                            const std::optional<Error>& error) {
  // A value the link asked for is a read's answer; any other, the device's own notification.
  const auto awaited = std::find(readsAwaited_.begin(), readsAwaited_.end(), c.uuid);
  if (awaited != readsAwaited_.end()) {
    readsAwaited_.erase(awaited);
    onAir(AirRecord::Kind::readResponse, c, error ? Bytes{} : value, error.has_value());
  } else if (!error) {
    onAir(AirRecord::Kind::notification, c, value);
  }
  if (error) {
    appendLog(LogLine::Kind::error, "Read " + c.uuid.text() + ": " + error->localizedDescription());
    return;
  }
  if (c.uuid == gatt::commandCharacteristic()) return handleResponse(value);
  if (c.uuid == gatt::batteryCharacteristic()) return handleBatteryValue(value);
  auto text = [&] { return sanitizeUtf8(std::string_view(reinterpret_cast<const char*>(value.data()), value.size())); };
  if (c.uuid == gatt::modelNumber()) return assign(Property::modelNumber, modelNumber_, std::optional(text()));
  if (c.uuid == gatt::serialNumber()) return assign(Property::serialNumber, serialNumber_, std::optional(text()));
  if (c.uuid == gatt::softwareRevision())
    return assign(Property::softwareRevision, softwareRevision_, std::optional(text()));
  if (c.uuid == gatt::manufacturerName()) return appendLog(LogLine::Kind::info, "Manufacturer: " + text());
  appendLog(LogLine::Kind::rx, c.uuid.text() + ": " + hexString(value));
}

void IQOSManager::handleBatteryValue(const Bytes& v) {
  assign(Property::lastBatteryFrame, lastBatteryFrame_, std::optional(v));
  appendLog(LogLine::Kind::rx, "battery: " + hexString(v));
  // A field the frame is too short for (or, without a holder, the holder byte) stays as it was.
  const BatteryReading r = decodeBatteryFrame(v, model_);
  if (r.chargerBattery) assign(Property::chargerBattery, chargerBattery_, r.chargerBattery);
  if (r.chargerVoltage) assign(Property::chargerVoltage, chargerVoltage_, r.chargerVoltage);
  if (r.holderBattery) assign(Property::holderBattery, holderBattery_, r.holderBattery);
}

void IQOSManager::didUpdateValue(const PeripheralRef& peripheral, const Characteristic& c, const Bytes& value,
                                 const std::optional<Error>& error) {
  if (fromOther(peripheral)) return;
  handleCharacteristicValue(c, value, error);
}

void IQOSManager::didWriteValue(const PeripheralRef& peripheral, const Characteristic& c,
                                const std::optional<Error>& error) {
  if (fromOther(peripheral)) return;
  handleWriteResult(c, error);
}

}  // namespace corvane
