#include "HistoryRecorder.h"

#include <chrono>

namespace corvane {

HistoryRecorder::HistoryRecorder(IQOSManager& link, Scheduler& scheduler, HistoryStore& store, std::function<void()> stored)
    : link_(link), scheduler_(scheduler), store_(store), stored_(std::move(stored)) {
  observer_ = link_.observe([this](Property p) { changed(p); });
  listener_ = link_.listen([this](const LinkEvent& e) {
    if (e.kind == LinkEvent::Kind::refreshed && link_.state() == ConnState::ready) {
      afterRefresh_ = true;
      this->store(true);
    }
  });
}

HistoryRecorder::~HistoryRecorder() {
  *alive_ = false;
  link_.unobserve(observer_);
  link_.unlisten(listener_);
}

void HistoryRecorder::changed(Property p) {
  switch (p) {
    case Property::state:
      if (link_.state() != ConnState::ready) afterRefresh_ = false;
      return;
    case Property::chargerBattery:
    case Property::holderBattery:
    case Property::chargerVoltage:
    case Property::puffCount:
    case Property::daysUsed:
      // A refresh stores once when it ends; a notification sets several values in one turn.
      if (!afterRefresh_ || link_.busy() || storePosted_) return;
      storePosted_ = true;
      scheduler_.post([this, alive = alive_] {
        if (!*alive) return;
        storePosted_ = false;
        if (afterRefresh_) store(false);
      });
      return;
    default: return;
  }
}

HistorySample HistoryRecorder::current() const {
  HistorySample s;
  s.time = std::chrono::duration<double>(scheduler_.wallNow().time_since_epoch()).count();
  if (auto id = link_.connectedPeripheralID()) s.device = id->text();
  s.chargerBattery = link_.chargerBattery();
  s.holderBattery = link_.holderBattery();
  s.chargerVoltage = link_.chargerVoltage();
  s.puffCount = link_.puffCount();
  s.daysUsed = link_.daysUsed();
  return s;
}

void HistoryRecorder::store(bool evenIfUnchanged) {
  HistorySample s = current();
  if (!evenIfUnchanged && last_ && last_->device == s.device && last_->sameValues(s)) return;
  last_ = s;
  if (store_.add(s) && stored_) stored_();
}

}  // namespace corvane
