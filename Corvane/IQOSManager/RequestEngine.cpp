// Frames on the air: writes, requests with their time-out, the queue, and the two callbacks
// that complete them.
//
// Two decisions the protocol leaves open:
// - An acknowledged write waits at most kWriteAcknowledgementLimit; then it fails with
//   "Device did not answer", so a stack that never acknowledges cannot hold the queue.
// - Acknowledged writes go out one at a time (writeGate_): a write that comes while another
//   still awaits its acknowledgement waits behind it. This matches the radio (one outstanding
//   write request) and keeps writeWaiter a single slot, so every acknowledgement completes
//   exactly the write that is waiting, and the link reset resumes it exactly once. A write given
//   up after the limit is logged, and still owed its acknowledgement: a late one completes
//   nothing instead of the next write.
#include "IQOSManager.h"

namespace corvane {

bool IQOSManager::canWrite() const {
  return peripheral_ && scp_ && (state_ == ConnState::ready || state_ == ConnState::discovering);
}

Task<Status> IQOSManager::rawWrite(Bytes frame) {
  if (!canWrite()) co_return Error::notReady();
  if (!(scp_->properties & props::write)) {
    appendLog(LogLine::Kind::tx, hexString(frame));
    publish(LinkEvent::of(LinkEvent::Kind::frameSent, {}, frame));
    onAir(AirRecord::Kind::writeCommand, *scp_, frame);
    peripheral_->writeValue(frame, *scp_, WriteType::withoutResponse);
    co_await exec_.sleep(kPauseAfterUnacknowledgedWrite);
    co_return ok;
  }
  const auto turn = co_await writeGate_.hold(exec_);
  if (!canWrite()) co_return Error::notReady();  // the link may have gone while this write waited its turn
  appendLog(LogLine::Kind::tx, hexString(frame));
  publish(LinkEvent::of(LinkEvent::Kind::frameSent, {}, frame));
  onAir(AirRecord::Kind::writeRequest, *scp_, frame);
  Completion<Status> acknowledged;
  writeWaiter_ = &acknowledged;
  const auto limit = exec_.after(kWriteAcknowledgementLimit, [this, waiter = &acknowledged, f = frame] {
    if (writeWaiter_ != waiter) return;
    // Its acknowledgement may still come: it is this write's, not the next one's.
    ++acknowledgementsOwed_;
    appendLog(LogLine::Kind::error, "No acknowledgement for " + hexString(f));
    std::exchange(writeWaiter_, nullptr)->complete(exec_, Error::timeout());
  });
  peripheral_->writeValue(frame, *scp_, WriteType::withResponse);
  Status status = co_await acknowledged;
  exec_.scheduler().cancel(limit);
  co_return status;
}

Task<Status> IQOSManager::writeFrames(std::vector<Bytes> frames) {
  for (auto& frame : frames) {
    if (Status s = co_await rawWrite(std::move(frame)); !s.ok()) co_return s;
    co_await exec_.sleep(kPauseAfterFrame);
  }
  co_return ok;
}

Task<Result<Bytes>> IQOSManager::request(IQOSRequest req, Duration timeout) {
  Completion<Result<Bytes>> answer;
  const std::uint64_t id = ++nextRequestId_;
  pending_ = PendingRequest{id, &req, &answer, std::nullopt};
  // The guard writes the frame and then times the answer; the caller waits only on `answer`.
  exec_.spawn(requestGuard(id, req.bytes, timeout));
  co_return co_await answer;
}

Task<void> IQOSManager::requestGuard(std::uint64_t id, Bytes frame, Duration timeout) {
  if (Status s = co_await rawWrite(std::move(frame)); !s.ok()) {
    if (pending_ && pending_->id == id) takePending()->cont->complete(exec_, s.error());
    co_return;
  }
  // Counted from the end of the write, and disarmed by the answer: nothing of a request stays
  // on the clock once it has ended.
  if (!pending_ || pending_->id != id) co_return;  // answered before its write was acknowledged
  pending_->timeout = exec_.after(timeout, [this, id] {
    if (!pending_ || pending_->id != id) return;
    auto p = *std::exchange(pending_, std::nullopt);
    appendLog(LogLine::Kind::error, p.req->name + ": timeout");
    p.cont->complete(exec_, Error::timeout());
  });
}

std::optional<IQOSManager::PendingRequest> IQOSManager::takePending() {
  auto p = std::exchange(pending_, std::nullopt);
  if (p && p->timeout) exec_.scheduler().cancel(*p->timeout);
  return p;
}

void IQOSManager::handleResponse(const Bytes& bytes) {
  appendLog(LogLine::Kind::rx, hexString(bytes));
  publish(LinkEvent::of(LinkEvent::Kind::frameReceived, {}, bytes));
  if (!pending_ || !pending_->req->matches(bytes)) return;
  takePending()->cont->complete(exec_, bytes);
}

void IQOSManager::handleWriteResult(const Characteristic& c, const std::optional<Error>& error) {
  // Some stacks report a failed write without its characteristic: only the command's are awaited.
  onAir(AirRecord::Kind::writeResponse, c.uuid == BleUuid{} && scp_ ? *scp_ : c, {}, error.has_value());
  if (acknowledgementsOwed_ > 0) {  // a late acknowledgement of a write already given up
    --acknowledgementsOwed_;
    return;
  }
  if (error) publish(LinkEvent::of(LinkEvent::Kind::writeFailed, error->localizedDescription()));
  if (!writeWaiter_) return;
  std::exchange(writeWaiter_, nullptr)->complete(exec_, error ? Status(*error) : ok);
}

Task<Result<Bytes>> IQOSManager::queuedRead(const IQOSRequest& req) { return enqueue(request(req, kRequestTimeout)); }

Task<Status> IQOSManager::queuedWrite(std::vector<Bytes> frames) { return enqueue(writeFrames(std::move(frames))); }

}  // namespace corvane
