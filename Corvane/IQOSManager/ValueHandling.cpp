// Values that arrive from the device outside the request engine's own waiting: routing by
// characteristic, the battery frame and the Device Information strings.
#include "IQOSManager.h"
#include "UnicodeUpper.h"

namespace corvane {

void IQOSManager::handleCharacteristicValue(const Characteristic& c, const Bytes& value,
                                            const std::optional<Error>& error) {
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
  if (v.size() < 3) return;
  assign(Property::chargerBattery, chargerBattery_, std::optional<int>(v[2]));
  if (v.size() < 6) return;
  assign(Property::chargerVoltage, chargerVoltage_, std::optional<double>(u16le(v, 4) / 1000.0));
  if (v.size() == 6) return;
  // The seventh byte is the holder's level only on models that have a holder.
  if (holderOrUnknown()) assign(Property::holderBattery, holderBattery_, std::optional<int>(v[6]));
}

void IQOSManager::didUpdateValue(const PeripheralRef&, const Characteristic& c, const Bytes& value,
                                 const std::optional<Error>& error) {
  handleCharacteristicValue(c, value, error);
}

void IQOSManager::didWriteValue(const PeripheralRef&, const Characteristic&, const std::optional<Error>& error) {
  handleWriteResult(error);
}

}  // namespace corvane
