#include "ReplayDevice.h"

#include "Catalogue.h"

namespace corvane::sim {

ReplayDevice::ReplayDevice(capture::Recording recording) : recording_(std::move(recording)) {
  for (const auto& e : recording_.exchanges) replies_[e.frame].times.push_back(&e.answers);
}

std::vector<Bytes> ReplayDevice::answer(const Bytes& frame) {
  const auto r = replies_.find(frame);
  if (r == replies_.end()) return {};
  auto& replies = r->second;
  const std::size_t at = std::min(replies.next, replies.times.size() - 1);
  ++replies.next;
  return *replies.times[at];
}

std::optional<Bytes> ReplayDevice::read(const BleUuid& characteristic) const {
  if (characteristic == gatt::batteryCharacteristic()) return recording_.battery;
  for (const auto& [uuid, value] : recording_.reads)
    if (uuid == characteristic) return value;
  return std::nullopt;
}

}  // namespace corvane::sim
