#pragma once
// A device that answers as a capture shows it answered: each frame with the notifications that
// followed the same frame there (the n-th time it comes, those of its n-th time, then the last
// ones again), each read with the value read there, the battery with its last value. A frame
// the capture never saw gets no answer.
#include <map>
#include <optional>

#include "Capture.h"

namespace corvane::sim {

class ReplayDevice {
 public:
  explicit ReplayDevice(capture::Recording recording);
  ReplayDevice(const ReplayDevice&) = delete;  // it points into its own recording
  ReplayDevice& operator=(const ReplayDevice&) = delete;

  std::vector<Bytes> answer(const Bytes& frame);
  // What a read of the characteristic gives; the battery's last value for the battery; none
  // for a characteristic the capture never read.
  std::optional<Bytes> read(const BleUuid& characteristic) const;
  std::optional<Bytes> battery() const { return recording_.battery; }
  // The GATT table the capture discovered, when it has the command characteristic; else empty.
  const std::vector<Service>& services() const { return services_; }

 private:
  capture::Recording recording_;
  std::vector<Service> services_;
  struct Replies {
    std::vector<const std::vector<Bytes>*> times;  // each time the frame came, what followed
    std::size_t next = 0;
  };
  std::map<Bytes, Replies> replies_;
};

}  // namespace corvane::sim
