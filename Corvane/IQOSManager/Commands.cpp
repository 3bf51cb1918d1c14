// Device commands: the refresh, the setters with their read-back, the find-device vibration
// and the console's raw frame.
#include "IQOSManager.h"

namespace corvane {

namespace {
// A one-frame list (GCC 12 mis-compiles braced lists inside co_await expressions).
std::vector<Bytes> single(Bytes frame) {
  std::vector<Bytes> list;
  list.push_back(std::move(frame));
  return list;
}
}  // namespace

// Both failures come back as an error holding text fit to show, so the caller can stop before
// anything is queued. The length limit keeps a typed frame within one write.
Result<Bytes> handTypedFrame(const std::string& text) {
  auto frame = parseHex(text);
  if (!frame) return Error::platform("Bad hex: " + text);
  if (frame->size() > kLongestFrame)
    return Error::platform("a frame carries at most " + std::to_string(kLongestFrame) + " bytes (one write), not " +
                           std::to_string(frame->size()));
  return std::move(*frame);
}

// Shared wrapper of the commands that report to the user. Busy is raised before the operation is
// awaited and lowered on success and failure alike; the status is returned unchanged, so callers
// see the same error that was logged. A failed setVibration is logged as "vibration: " and the
// error's description.
Task<Status> IQOSManager::perform(std::string label, Task<Status> operation) {
  setBusy(true);
  Status status = co_await std::move(operation);
  if (status.ok())
    ports_.haptics.lightTap();
  else
    appendLog(LogLine::Kind::error, label + ": " + status.error().localizedDescription());
  setBusy(false);
  co_return status;
}

namespace {
// Turns a status task into the void task that spawn hands to the executor. The status is dropped
// here, so a failure shows only if the action logged it itself, as perform does.
Task<void> ignoring(Task<Status> task) { co_await std::move(task); }
}  // namespace

void IQOSManager::spawn(Task<Status> action) { exec_.spawn(ignoring(std::move(action))); }

// Gathers both answers before the one assign, so the alerts and the charge-start switch are
// published together. If the alerts go unanswered or do not decode, vibration_ keeps its previous
// value and the second request is not sent.
Task<void> IQOSManager::refreshVibration(Status& gap) {
  auto a = noteGap(co_await queuedRead(requests::vibration()), gap);
  if (!a) co_return;
  auto decoded = decodeVibration(a.value());
  if (!decoded) co_return;
  if (holderOrUnknown()) {
    auto c = noteGap(co_await queuedRead(requests::chargeStartVibration()), gap);
    // No answer leaves this switch unknown rather than off, and the four alerts are still stored.
    decoded->chargeStart = c ? decodeChargeStart(c.value()) : std::nullopt;
  }
  assign(Property::vibration, vibration_, decoded);
}

// The first request of a read that got no answer: the read is then not whole.
Result<Bytes> IQOSManager::noteGap(Result<Bytes> answer, Status& gap) {
  if (!answer && gap.ok()) gap = answer.error();
  return answer;
}

// The awaited requests run one after another, and an unanswered one does not stop the rest: its
// field just keeps the old value. An answer that arrives but does not decode is not a gap.
Task<void> IQOSManager::refresh() {
  setBusy(true);
  // A read cut short (a lost link, a request unanswered) must not pass for a whole one.
  Status gap;
  const auto read = [this, &gap](const IQOSRequest& req) -> Task<Result<Bytes>> { return readNoting(req, gap); };
  // Nothing is awaited here, so the outcome of this read cannot show in gap.
  if (batteryChar_) readCharacteristic(*batteryChar_);

  if (auto a = co_await read(requests::stickFirmware()))
    assign(Property::stickFirmware, stickFirmware_, formatFirmware(a.value()));
  if (auto a = co_await read(requests::stickProduct()))
    assign(Property::stickProduct, stickProduct_, productText(a.value(), false));
  if (holderOrUnknown()) {
    if (auto a = co_await read(requests::holderFirmware()))
      assign(Property::holderFirmware, holderFirmware_, formatFirmware(a.value()));
    if (auto a = co_await read(requests::holderProduct()))
      assign(Property::holderProduct, holderProduct_, productText(a.value(), true));
  }

  // Settings without a read-back request, or not offered by the model, are skipped. The alerts are
  // still read when the loop reaches brightness, even if brightness itself got no answer.
  for (const auto& d : settingTable()) {
    if (d.readBack && d.offeredBy(model_))
      if (auto a = co_await read(*d.readBack)) assignSetting(d, d.decode(a.value()));
    // The alerts are read between brightness and the holder's switches.
    if (d.id == Setting::brightness) co_await refreshVibration(gap);
  }

  if (auto a = co_await read(requests::telemetry())) {
    assign(Property::counters, counters_, decodeCounters(a.value()));
    Usage usage = decodeUsage(a.value());
    // The counter list is replaced as a whole, but these two change only when their tag was in the
    // answer, so a list without them keeps the earlier figures.
    if (usage.puffCount) assign(Property::puffCount, puffCount_, usage.puffCount);
    if (usage.daysUsed) assign(Property::daysUsed, daysUsed_, usage.daysUsed);
  }
  if (auto a = co_await read(requests::timestamp())) {
    if (auto t = decodeTimestamp(a.value())) {
      assign(Property::timestampRaw, timestampRaw_, t);
      appendLog(LogLine::Kind::info, "timestamp raw: " + hexString(a.value()));
    }
  }
  if (auto a = co_await read(requests::batteryVoltage()))
    assign(Property::batteryVoltage, batteryVoltage_, decodeBatteryVoltage(a.value()));
  // Sent even when requests failed; listeners tell a whole read from a partial one by the status
  // it carries. It goes out while busy is still set.
  publish(LinkEvent::of(LinkEvent::Kind::refreshed, {}, {}, gap));
  setBusy(false);
}

Task<Status> IQOSManager::change(Setting setting, bool value) {
  const SettingDescriptor& d = descriptor(setting);
  co_return co_await perform(std::string(d.labelFor(value)), writeSetting(d, value));
}

// Writes, then reads back, so what is stored is normally the device's own answer. A failed write
// returns at once and leaves the stored value alone.
Task<Status> IQOSManager::writeSetting(const SettingDescriptor& d, bool value) {
  if (Status s = co_await queuedWrite(d.frames(value)); !s.ok()) co_return s;
  if (!d.readBack) {
    assignSetting(d, value);
    co_return ok;
  }
  auto answer = co_await queuedRead(*d.readBack);
  if (!answer) {
    // The descriptor decides what silence after a good write means: an error with the old value
    // kept, or success with the requested value stored.
    if (!d.trustWriteWhenUnanswered) co_return answer.error();
    assignSetting(d, value);
    co_return ok;
  }
  // An answer that does not decode still means the write went through: keep what was asked.
  assignSetting(d, d.decode(answer.value()).value_or(value));
  co_return ok;
}

Task<Status> IQOSManager::setVibration(VibrationSettings settings) {
  co_return co_await perform("vibration", writeVibration(settings));
}

// The two read-backs differ in weight: no answer about the alerts fails the command, while no
// answer about charge start only leaves that switch unknown and the command still succeeds.
Task<Status> IQOSManager::writeVibration(VibrationSettings settings) {
  if (Status s = co_await queuedWrite(frames::vibrationFrames(settings, model_)); !s.ok()) co_return s;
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

// The pending stop is cancelled before the new start is written, so an earlier timer does not cut
// the new vibration short.
Task<Status> IQOSManager::startVibration(int seconds) {
  automaticStop_.cancel();
  co_return co_await perform("vibrate", writeVibrationStart(seconds));
}

Task<Status> IQOSManager::writeVibrationStart(int seconds) {
  if (Status s = co_await queuedWrite(single(frames::vibrateStartFrame())); !s.ok()) co_return s;
  setVibrating(true);
  // Two starts in quick succession: the newer one's stop is the only one that may fire.
  automaticStop_.cancel();
  // A fresh token is needed because the old one has just been cancelled. The timer starts only
  // after the start frame was written: a 10-second start followed 3 seconds later by a 5-second
  // one stops about 5 seconds after the second.
  automaticStop_ = CancelToken{};
  exec_.spawn(automaticStop(automaticStop_, seconds));
  co_return ok;
}

// A cancelled pause ends the task without sending a stop frame; only a pause that ran its full
// time goes on to stopVibration.
Task<void> IQOSManager::automaticStop(CancelToken cancelled, int seconds) {
  const bool ranOut = co_await pause(exec_, std::chrono::seconds(seconds), cancelled);
  if (ranOut) co_await stopVibration();
}

Task<Status> IQOSManager::stopVibration() {
  automaticStop_.cancel();
  co_return co_await perform("vibrate stop", writeVibrationStop());
}

// The vibrating flag is cleared only after the write succeeds, so a failed stop leaves it set.
Task<Status> IQOSManager::writeVibrationStop() {
  if (Status s = co_await queuedWrite(single(frames::vibrateStopFrame())); !s.ok()) co_return s;
  setVibrating(false);
  co_return ok;
}

Task<Status> IQOSManager::sendFrame(const std::string& text) {
  auto frame = handTypedFrame(text);
  if (!frame) {
    // Logged here because bad text never reaches perform, which logs the failures of the write
    // itself.
    appendLog(LogLine::Kind::error, frame.error().description);
    co_return frame.error();
  }
  co_return co_await perform("raw", queuedWrite(single(std::move(frame.value()))));
}

}  // namespace corvane
