#include "ReplayDevice.h"

#include "Catalogue.h"

namespace corvane::sim {

ReplayDevice::ReplayDevice(capture::Recording recording) : recording_(std::move(recording)) {
  for (const auto& e : recording_.exchanges) replies_[e.frame].times.push_back(&e.answers);
  // A table without the command characteristic (a discovery cut short, the conversation found
  // by its frames) would leave the link without its device: the usual table stands in.
  for (const auto& s : recording_.services)
    for (const auto& c : s.characteristics)
      if (c.uuid == gatt::commandCharacteristic()) services_ = recording_.services;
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
