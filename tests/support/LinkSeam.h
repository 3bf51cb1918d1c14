#pragma once
// The link's internal steps, for tests that drive the request engine and the value handling
// directly instead of through a device.
#include "IQOSManager.h"

namespace corvane {

struct LinkSeam {
  static Task<Status> rawWrite(IQOSManager& l, Bytes frame) { return l.rawWrite(std::move(frame)); }
  static Task<Status> writeFrames(IQOSManager& l, std::vector<Bytes> frames) {
    return l.writeFrames(std::move(frames));
  }
  static Task<Result<Bytes>> request(IQOSManager& l, IQOSRequest req, Duration timeout) {
    return l.request(std::move(req), timeout);
  }
  template <typename T>
  static Task<T> enqueue(IQOSManager& l, Task<T> op) {
    return l.enqueue(std::move(op));
  }
  static void handleCharacteristicValue(IQOSManager& l, const Characteristic& c, const Bytes& value,
                                        const std::optional<Error>& error) {
    l.handleCharacteristicValue(c, value, error);
  }
  static void handleBatteryValue(IQOSManager& l, const Bytes& value) { l.handleBatteryValue(value); }
};

}  // namespace corvane
