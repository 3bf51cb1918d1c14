#include "HistoryRecorder.h"

#include <chrono>

namespace corvane {

HistoryRecorder::HistoryRecorder(IQOSManager& link, Scheduler& scheduler, HistoryStore& store,
                                 std::function<void()> stored)
    : link_(link), scheduler_(scheduler), store_(store), stored_(std::move(stored)) {
  observer_ = link_.observe([this](Property p) { changed(p); });
  listener_ = link_.listen([this](const LinkEvent& e) {
    if (e.kind == LinkEvent::Kind::refreshed && link_.state() == ConnState::ready) {
      // A read that got every value read this device's counters, even ones equal to the last.
      if (e.status.ok()) puffCountOf_ = daysUsedOf_ = deviceNow();
      afterRefresh_ = true;
      this->store(true);
    }
  });
}

HistoryRecorder::~HistoryRecorder() {
  *alive_ = false;
  observer_.reset();
  listener_.reset();
}

void HistoryRecorder::changed(Property p) {
  switch (p) {
    case Property::state:
      if (link_.state() != ConnState::ready) afterRefresh_ = waitingForIdle_ = false;
      return;
    case Property::busy:
      // The link's work (a refresh, or an action beside it) ended: what changed meanwhile.
      if (!link_.busy() && waitingForIdle_) {
        waitingForIdle_ = false;
        if (afterRefresh_) store(false);
      }
      return;
    case Property::puffCount:
    case Property::daysUsed:
      (p == Property::puffCount ? puffCountOf_ : daysUsedOf_) = deviceNow();
      [[fallthrough]];
    case Property::chargerBattery:
    case Property::holderBattery:
    case Property::chargerVoltage:
      if (!afterRefresh_) return;  // the refresh stores once, when it ends
      // While the link works (a refresh that is not done, a setting being written), what it
      // reads is stored when it is done; otherwise after this turn, as one sample for all the
      // values one notification set.
      if (link_.busy()) {
        waitingForIdle_ = true;
        return;
      }
      if (storePosted_) return;
      storePosted_ = true;
      scheduler_.post([this, alive = alive_] {
        if (!*alive) return;
        storePosted_ = false;
        if (afterRefresh_) store(false);
      });
      return;
    default:
      return;
  }
}

std::string HistoryRecorder::deviceNow() const {
  const auto id = link_.connectedPeripheralID();
  return id ? id->text() : std::string();
}

HistorySample HistoryRecorder::current() const {
  HistorySample s;
  s.time = std::chrono::duration<double>(scheduler_.wallNow().time_since_epoch()).count();
  s.device = deviceNow();
  s.chargerBattery = link_.chargerBattery();
  s.holderBattery = link_.holderBattery();
  s.chargerVoltage = link_.chargerVoltage();
  if (puffCountOf_ == s.device) s.puffCount = link_.puffCount();
  if (daysUsedOf_ == s.device) s.daysUsed = link_.daysUsed();
  return s;
}

void HistoryRecorder::store(bool evenIfUnchanged) {
  HistorySample s = current();
  if (!evenIfUnchanged && last_ && last_->device == s.device && last_->sameValues(s)) return;
  last_ = s;
  if (store_.add(s) && stored_) stored_();
}

}  // namespace corvane
