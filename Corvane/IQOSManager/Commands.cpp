// Device commands: the refresh, the setters with their read-back, the find-device vibration
// and the console's raw frame.
#include "IQOSManager.h"

namespace corvane {

namespace {
std::optional<bool> switchAt4(const Bytes& b) { return decodeSwitch(b, 4); }
std::optional<bool> switchAt5(const Bytes& b) { return decodeSwitch(b, 5); }
// A one-frame list (GCC 12 mis-compiles braced lists inside co_await expressions).
std::vector<Bytes> single(Bytes frame) {
  std::vector<Bytes> list;
  list.push_back(std::move(frame));
  return list;
}
}  // namespace

Task<Status> IQOSManager::perform(std::string label, Task<Status> operation) {
  setBusy(true);
  Status status = co_await std::move(operation);
  if (!status)
    ports_.haptics.lightTap();
  else
    appendLog(LogLine::Kind::error, label + ": " + status->localizedDescription());
  setBusy(false);
  co_return status;
}

namespace {
Task<void> ignoring(Task<Status> task) { co_await std::move(task); }
}  // namespace

void IQOSManager::run(std::string label, Task<Status> operation) {
  exec_.spawn(ignoring(perform(std::move(label), std::move(operation))));
}

Task<void> IQOSManager::refresh() {
  setBusy(true);
  if (batteryChar_ && peripheral_) peripheral_->readValue(*batteryChar_);

  if (auto a = co_await queuedRead(requests::stickFirmware()))
    assign(Property::stickFirmware, stickFirmware_, formatFirmware(a.value()));
  if (auto a = co_await queuedRead(requests::stickProduct()))
    assign(Property::stickProduct, stickProduct_, productText(a.value(), false));
  if (holderOrUnknown()) {
    if (auto a = co_await queuedRead(requests::holderFirmware()))
      assign(Property::holderFirmware, holderFirmware_, formatFirmware(a.value()));
    if (auto a = co_await queuedRead(requests::holderProduct()))
      assign(Property::holderProduct, holderProduct_, productText(a.value(), true));
  }

  if (auto a = co_await queuedRead(requests::brightness()))
    assign(Property::brightnessHigh, brightnessHigh_, decodeBrightness(a.value()));
  if (auto a = co_await queuedRead(requests::vibration())) {
    if (auto decoded = decodeVibration(a.value())) {
      if (holderOrUnknown()) {
        auto c = co_await queuedRead(requests::chargeStartVibration());
        decoded->chargeStart = c ? decodeChargeStart(c.value()) : std::nullopt;
      }
      assign(Property::vibration, vibration_, decoded);
    }
  }
  if (isIHolderOrUnknown(model_)) {
    if (auto a = co_await queuedRead(requests::flexPuff())) assign(Property::flexPuff, flexPuff_, switchAt5(a.value()));
    if (auto a = co_await queuedRead(requests::flexBattery()))
      assign(Property::flexBatteryEco, flexBatteryEco_, switchAt4(a.value()));
    if (auto a = co_await queuedRead(requests::pauseMode()))
      assign(Property::pauseMode, pauseMode_, switchAt5(a.value()));
  }
  if (isIGeneration(model_) || model_ == DeviceModel::unknown) {
    if (auto a = co_await queuedRead(requests::autoStart()))
      assign(Property::autoStart, autoStart_, switchAt5(a.value()));
  }

  if (auto a = co_await queuedRead(requests::telemetry())) {
    assign(Property::counters, counters_, decodeCounters(a.value()));
    Usage usage = decodeUsage(a.value());
    if (usage.puffCount) assign(Property::puffCount, puffCount_, usage.puffCount);
    if (usage.daysUsed) assign(Property::daysUsed, daysUsed_, usage.daysUsed);
  }
  if (auto a = co_await queuedRead(requests::timestamp())) {
    if (auto t = decodeTimestamp(a.value())) {
      assign(Property::timestampRaw, timestampRaw_, t);
      appendLog(LogLine::Kind::info, "timestamp raw: " + hexString(a.value()));
    }
  }
  if (auto a = co_await queuedRead(requests::batteryVoltage()))
    assign(Property::batteryVoltage, batteryVoltage_, decodeBatteryVoltage(a.value()));
  setBusy(false);
}

Task<Status> IQOSManager::writeThenReadBack(std::vector<Bytes> frames, const IQOSRequest* readBack, BoolDecoder decode,
                                            Property property, bool value, bool keepValueWhenUnread) {
  if (Status s = co_await queuedWrite(std::move(frames))) co_return s;
  auto answer = co_await queuedRead(*readBack);
  if (!answer) {
    if (!keepValueWhenUnread) co_return answer.error();
    assign(property, boolField(property), std::optional(value));
    co_return ok;
  }
  // An answer that does not decode still means the write went through: keep what was asked.
  assign(property, boolField(property), std::optional(decode(answer.value()).value_or(value)));
  co_return ok;
}

Task<Status> IQOSManager::setBrightness(bool high) {
  return writeThenReadBack(frames::brightnessFrames(high), &requests::brightness(), decodeBrightness,
                           Property::brightnessHigh, high, false);
}
Task<Status> IQOSManager::setFlexPuff(bool on) {
  return writeThenReadBack(single(frames::flexPuffFrame(on)), &requests::flexPuff(), switchAt5, Property::flexPuff, on, false);
}
Task<Status> IQOSManager::setFlexBatteryEco(bool eco) {
  return writeThenReadBack(single(frames::flexBatteryEcoFrame(eco)), &requests::flexBattery(), switchAt4,
                           Property::flexBatteryEco, eco, false);
}
Task<Status> IQOSManager::setPauseMode(bool on) {
  return writeThenReadBack(single(frames::pauseModeFrame(on)), &requests::pauseMode(), switchAt5, Property::pauseMode, on,
                           false);
}
Task<Status> IQOSManager::setAutoStart(bool on) {
  // AutoStart alone trusts the write when the read-back gets no answer.
  return writeThenReadBack(single(frames::autoStartFrame(on)), &requests::autoStart(), switchAt5, Property::autoStart, on,
                           true);
}

Task<Status> IQOSManager::setSmartGesture(bool on) {
  if (Status s = co_await queuedWrite(single(frames::smartGestureFrame(on)))) co_return s;
  assign(Property::smartGesture, smartGesture_, std::optional(on));
  co_return ok;
}

Task<Status> IQOSManager::setLocked(bool lock) {
  if (Status s = co_await queuedWrite(lock ? frames::lockFrames() : frames::unlockFrames())) co_return s;
  assign(Property::locked, locked_, std::optional(lock));
  co_return ok;
}

Task<Status> IQOSManager::setVibration(VibrationSettings settings) {
  if (Status s = co_await queuedWrite(frames::vibrationFrames(settings, model_))) co_return s;
  auto answer = co_await queuedRead(requests::vibration());
  if (!answer) co_return answer.error();
  auto decoded = decodeVibration(answer.value());
  if (!decoded) {
    assign(Property::vibration, vibration_, std::optional(settings));
    co_return ok;
  }
  if (holderOrUnknown()) {
    auto c = co_await queuedRead(requests::chargeStartVibration());
    decoded->chargeStart = c ? decodeChargeStart(c.value()) : std::nullopt;
  }
  assign(Property::vibration, vibration_, decoded);
  co_return ok;
}

void IQOSManager::vibrate(int seconds) {
  if (vibrateTask_) *vibrateTask_ = true;
  run("vibrate", vibrateStart(seconds));
}

Task<Status> IQOSManager::vibrateStart(int seconds) {
  if (Status s = co_await queuedWrite(single(frames::vibrateStartFrame()))) co_return s;
  setVibrating(true);
  // Two starts in quick succession: the newer one's stop is the only one that may fire.
  if (vibrateTask_) *vibrateTask_ = true;
  vibrateTask_ = std::make_shared<bool>(false);
  exec_.spawn(automaticStop(vibrateTask_, seconds));
  co_return ok;
}

Task<void> IQOSManager::automaticStop(std::shared_ptr<bool> cancelled, int seconds) {
  co_await exec_.sleep(std::chrono::seconds(seconds));
  if (!*cancelled) stopVibrate();
}

void IQOSManager::stopVibrate() {
  if (vibrateTask_) *vibrateTask_ = true;
  run("vibrate stop", vibrateStop());
}

Task<Status> IQOSManager::startVibration(int seconds) {
  if (vibrateTask_) *vibrateTask_ = true;
  co_return co_await perform("vibrate", vibrateStart(seconds));
}

Task<Status> IQOSManager::stopVibration() {
  if (vibrateTask_) *vibrateTask_ = true;
  co_return co_await perform("vibrate stop", vibrateStop());
}

Task<Status> IQOSManager::vibrateStop() {
  if (Status s = co_await queuedWrite(single(frames::vibrateStopFrame()))) co_return s;
  setVibrating(false);
  co_return ok;
}

void IQOSManager::sendHex(const std::string& text) {
  auto frame = parseHex(text);
  if (!frame) {
    appendLog(LogLine::Kind::error, "Bad hex: " + text);
    return;
  }
  run("raw", queuedWrite(single(std::move(*frame))));
}

Task<Status> IQOSManager::sendFrame(const std::string& text) {
  auto frame = parseHex(text);
  if (!frame) {
    appendLog(LogLine::Kind::error, "Bad hex: " + text);
    co_return Error::platform("Bad hex: " + text);
  }
  co_return co_await perform("raw", queuedWrite(single(std::move(*frame))));
}

}  // namespace corvane
