#pragma once
// Keeps the device's days: one sample in the history at each finished refresh, and one at each
// later change of the battery levels, the cell voltage or the counters (several values changed
// by one notification make one sample; values that did not change make none).
#include <memory>

#include "History.h"
#include "IQOSManager.h"

namespace corvane {

class HistoryRecorder {
 public:
  // Observes the link from here on; the link, the scheduler and the store outlive it. `stored`
  // hears of each sample kept (the history screen redraws).
  HistoryRecorder(IQOSManager& link, Scheduler& scheduler, HistoryStore& store, std::function<void()> stored = {});
  ~HistoryRecorder();
  HistoryRecorder(const HistoryRecorder&) = delete;
  HistoryRecorder& operator=(const HistoryRecorder&) = delete;

 private:
  void changed(Property p);
  void store(bool evenIfUnchanged);
  HistorySample current() const;

  IQOSManager& link_;
  Scheduler& scheduler_;
  HistoryStore& store_;
  std::function<void()> stored_;
  bool afterRefresh_ = false;  // a whole read has ended since the link became ready
  bool storePosted_ = false;
  bool waitingForIdle_ = false;  // a value changed while an action ran: stored when it ends
  // The link keeps the counters it read last until another device's are read: they are stored
  // only under the device they were read from.
  std::string puffCountOf_, daysUsedOf_;
  std::string deviceNow() const;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // for what is posted
  std::optional<HistorySample> last_;
  Subscription observer_, listener_;
};

}  // namespace corvane
