#pragma once
// The device's days as samples: each time the link has read the device, its battery levels,
// cell voltage and counters, with the time and the device. The port the app and the tool store
// them through (a SQLite database on the desktop); the core never sees how.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

struct HistorySample {
  double time = 0;     // seconds since 1970, UTC
  std::string device;  // the peripheral's identifier, as `scan` lists it
  std::optional<int> chargerBattery, holderBattery;
  std::optional<double> chargerVoltage;
  std::optional<long long> puffCount, daysUsed;

  bool sameValues(const HistorySample& o) const {
    return chargerBattery == o.chargerBattery && holderBattery == o.holderBattery &&
           chargerVoltage == o.chargerVoltage && puffCount == o.puffCount && daysUsed == o.daysUsed;
  }
};

class HistoryStore {
 public:
  virtual ~HistoryStore() = default;
  // Stores one sample, or takes it to be stored later in the order given (a store that writes
  // beside the caller); false when it could not be kept (said once through the store's own
  // report, never an error for the caller: reading the device never fails for the history).
  virtual bool add(const HistorySample& sample) = 0;
  // Oldest first; from `since` on (seconds since 1970) and of one device when given.
  virtual std::vector<HistorySample> samples(std::optional<double> since = {},
                                             const std::optional<std::string>& device = {}) = 0;
  // Each device's newest sample before `time`, for counting the first day of a window.
  virtual std::vector<HistorySample> lastBefore(double time) = 0;
  // The samples from `since` on with only their time, device and counter (none for some):
  // what counting sticks per day reads, quickly over a year.
  virtual std::vector<HistorySample> counters(double since) = 0;
};

}  // namespace corvane
