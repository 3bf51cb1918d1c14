// Construction, observation, the event log, the preferences and the link reset.
#include "IQOSManager.h"

#include <array>
#include <cstdio>
#include <ctime>

namespace corvane {

std::string_view toString(ConnState s) {
  switch (s) {
    case ConnState::bluetoothOff:
      return "bluetoothOff";
    case ConnState::idle:
      return "idle";
    case ConnState::scanning:
      return "scanning";
    case ConnState::connecting:
      return "connecting";
    case ConnState::discovering:
      return "discovering";
    case ConnState::ready:
      return "ready";
  }
  return "idle";
}

std::string localClock(WallTime t, bool iso) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
  std::time_t seconds = std::time_t(ms / 1000);
  long millis = long(ms % 1000);
  if (millis < 0) {
    millis += 1000;
    --seconds;
  }
  std::tm local{};
  localtime_r(&seconds, &local);
  char out[48];
  if (!iso) {
    std::snprintf(out, sizeof out, "%02d:%02d:%02d.%03ld", local.tm_hour, local.tm_min, local.tm_sec, millis);
    return out;
  }
  char date[32], zone[8];
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
  std::strftime(zone, sizeof zone, "%z", &local);  // +0100
  std::snprintf(out, sizeof out, "%s.%03ld%.3s:%s", date, millis, zone, zone + 3);
  return out;
}

std::string_view symbol(LogLine::Kind k) {
  switch (k) {
    case LogLine::Kind::tx:
      return "TX";
    case LogLine::Kind::rx:
      return "RX";
    case LogLine::Kind::info:
      return "--";
    case LogLine::Kind::error:
      return "!!";
  }
  return "--";
}

namespace {
// In the enum's order; a property left out here would have an empty name, which stops the build.
#define CORVANE_SETTING_NAME(setting, property) #property,
constexpr std::array<std::string_view, kPropertyCount> kPropertyNames = {
    "state",
    "found",
    "deviceName",
    "model",
    "modelNumber",
    "serialNumber",
    "softwareRevision",
    "stickFirmware",
    "holderFirmware",
    "stickProduct",
    "holderProduct",
    "chargerBattery",
    "holderBattery",
    "chargerVoltage",
    "lastBatteryFrame",
    "batteryVoltage",
    "puffCount",
    "daysUsed",
    "counters",
    "timestampRaw",
    CORVANE_FIRST_SETTING(CORVANE_SETTING_NAME) "vibration",
    CORVANE_OTHER_SETTINGS(CORVANE_SETTING_NAME) "vibrating",
    "busy",
    "log",
    "showAllDevices",
    "autoReconnect",
};
#undef CORVANE_SETTING_NAME
constexpr bool everyPropertyNamed() {
  for (auto name : kPropertyNames)
    if (name.empty()) return false;
  return true;
}
static_assert(everyPropertyNamed(), "a property has no name in kPropertyNames");
}  // namespace

std::string_view propertyName(Property p) {
  return int(p) >= 0 && int(p) < kPropertyCount ? kPropertyNames[std::size_t(p)] : std::string_view();
}

IQOSManager::IQOSManager(LinkPorts ports) : ports_(std::move(ports)), exec_(ports_.scheduler) {
  // A stored value that is not a boolean counts as never set.
  autoReconnect_ = ports_.preferences.boolValue(prefkeys::autoReconnect).value_or(true);
  // The central reports its first radio state later, through centralDidUpdateState.
  central_ = ports_.makeCentral(*this);
}

IQOSManager::~IQOSManager() = default;

namespace {
// A callback list that may be changed from inside one of its callbacks: walked by index, and an
// entry removed during a walk is only emptied then and swept out when the outermost walk ends, so
// that a long-running link keeps as many entries as it has subscribers.
template <typename Entry>
void removeEntry(std::vector<Entry>& list, int token, int walking) {
  if (walking) {
    for (auto& [t, fn] : list)
      if (t == token) fn = nullptr;
  } else {
    std::erase_if(list, [token](const Entry& e) { return e.first == token; });
  }
}
template <typename Entry, typename... Args>
void walk(std::vector<Entry>& list, int& walking, const Args&... args) {
  struct Depth {
    int& n;
    std::vector<Entry>& list;
    ~Depth() {
      if (--n == 0) std::erase_if(list, [](const Entry& e) { return !e.second; });
    }
  } depth{++walking, list};
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].second) list[i].second(args...);
}
}  // namespace

Subscription IQOSManager::observe(Observer observer) {
  observers_.emplace_back(++nextObserver_, std::move(observer));
  return {alive_, [this, token = nextObserver_] { removeEntry(observers_, token, notifying_); }};
}

void IQOSManager::notify(Property p) { walk(observers_, notifying_, p); }

Subscription IQOSManager::listen(EventListener listener) {
  listeners_.emplace_back(++nextObserver_, std::move(listener));
  return {alive_, [this, token = nextObserver_] { removeEntry(listeners_, token, publishing_); }};
}

void IQOSManager::publish(const LinkEvent& event) {
  if (event.kind == LinkEvent::Kind::refreshed && state_ == ConnState::ready) lastRead_ = event.status;
  walk(listeners_, publishing_, event);
}

Task<bool> IQOSManager::waitUntil(std::function<bool()> condition, Duration limit, CancelToken cancel) {
  if (condition()) co_return true;
  if (cancel.cancelled()) co_return false;
  struct Wait {
    Completion<bool> done;
    bool open = true;
  };
  auto wait = std::make_shared<Wait>();
  // Whoever comes first (the condition, the limit, the cancellation) completes the wait once.
  auto finish = [this, weak = std::weak_ptr<Wait>(wait)](bool held) {
    auto w = weak.lock();
    if (!w || !w->open) return;
    w->open = false;
    w->done.complete(exec_, held);
  };
  Subscription watching = observe([condition, finish](Property) {
    if (condition()) finish(true);
  });
  Subscription hearing = listen([condition, finish](const LinkEvent&) {
    if (condition()) finish(true);
  });
  const auto timer = exec_.after(limit, [finish] { finish(false); });
  const int woken = cancel.onCancel([finish] { finish(false); });
  const bool held = co_await wait->done;
  watching.reset();
  hearing.reset();
  exec_.scheduler().cancel(timer);
  cancel.forget(woken);
  co_return held;
}

void IQOSManager::setAutoReconnect(bool on) {
  assign(Property::autoReconnect, autoReconnect_, on);
  ports_.preferences.setValue(prefkeys::autoReconnect, on);
}

void IQOSManager::setShowAllDevices(bool on) { assign(Property::showAllDevices, showAllDevices_, on); }

void IQOSManager::clearLog() {
  logChange_ = {LogChange::Kind::cleared, log_.size()};
  log_.clear();
  air_.clear();
  notify(Property::log);
}

void IQOSManager::onAir(AirRecord::Kind kind, const Characteristic& c, Bytes value, bool failed) {
  air_.push_back(AirRecord{ports_.scheduler.wallNow(), kind, c, std::move(value), failed});
  while (air_.size() > kAirLimit) air_.pop_front();
  LinkEvent event = LinkEvent::of(LinkEvent::Kind::air);
  event.air = air_.back();
  publish(event);
}

void IQOSManager::readCharacteristic(const Characteristic& c) {
  if (!peripheral_) return;
  readsAwaited_.push_back(c.uuid);
  onAir(AirRecord::Kind::readRequest, c);
  peripheral_->readValue(c);
}

std::optional<Uuid> IQOSManager::savedPeripheralID() const {
  auto text = ports_.preferences.stringValue(prefkeys::savedPeripheralID);
  if (!text) return std::nullopt;
  return Uuid::parse(*text);
}

void IQOSManager::appendLog(LogLine::Kind kind, std::string text) {
  log_.push_back(LogLine{Uuid::random(), ports_.scheduler.wallNow(), kind, std::move(text)});
  logChange_ = {LogChange::Kind::appended, 1};
  notify(Property::log);
  if (log_.size() > kLogLimit) {
    logChange_ = {LogChange::Kind::trimmed, log_.size() - kLogLimit};
    while (log_.size() > kLogLimit) log_.pop_front();
    notify(Property::log);
  }
}

std::string IQOSManager::logText() const {
  std::string out;
  out.reserve(log_.size() * 48);
  for (std::size_t i = 0; i < log_.size(); ++i) {
    const LogLine& line = log_[i];
    const std::string stamp = localClock(line.date);
    if (i) out.push_back('\n');
    out += stamp;
    out.push_back(' ');
    out += symbol(line.kind);
    out.push_back(' ');
    out += line.text;
  }
  return out;
}

void IQOSManager::resetLink() {
  scp_.reset();
  batteryChar_.reset();
  readsAwaited_.clear();
  assign(Property::chargerBattery, chargerBattery_, std::optional<int>{});
  assign(Property::holderBattery, holderBattery_, std::optional<int>{});
  assign(Property::chargerVoltage, chargerVoltage_, std::optional<double>{});
  assign(Property::batteryVoltage, batteryVoltage_, std::optional<double>{});
  assign(Property::lastBatteryFrame, lastBatteryFrame_, std::optional<Bytes>{});
  // What the device tells is forgotten with it; what only the app knows (written last) stays.
  for (const auto& d : settingTable())
    if (d.readBack) assignSetting(d, std::nullopt);
  assign(Property::vibration, vibration_, std::optional<VibrationSettings>{});
  setVibrating(false);
  // A device that is gone cannot be stopped: its automatic stop goes with the link.
  automaticStop_.cancel();
  acknowledgementsOwed_ = 0;
  // Take each waiter out of its field before resuming it: it can be resumed only once.
  if (auto p = takePending()) p->cont->complete(exec_, Error::disconnected());
  if (auto w = std::exchange(writeWaiter_, nullptr)) w->complete(exec_, Error::disconnected());
}

// What one device told, or was told, says nothing of another: connecting to a different device
// forgets it, where a reconnection to the same one keeps it on screen until it answers again.
void IQOSManager::forgetDeviceValues() {
  assign(Property::modelNumber, modelNumber_, std::optional<std::string>{});
  assign(Property::serialNumber, serialNumber_, std::optional<std::string>{});
  assign(Property::softwareRevision, softwareRevision_, std::optional<std::string>{});
  assign(Property::stickFirmware, stickFirmware_, std::optional<std::string>{});
  assign(Property::holderFirmware, holderFirmware_, std::optional<std::string>{});
  assign(Property::stickProduct, stickProduct_, std::optional<std::string>{});
  assign(Property::holderProduct, holderProduct_, std::optional<std::string>{});
  assign(Property::puffCount, puffCount_, std::optional<long long>{});
  assign(Property::daysUsed, daysUsed_, std::optional<long long>{});
  assign(Property::counters, counters_, std::vector<Counter>{});
  assign(Property::timestampRaw, timestampRaw_, std::optional<long long>{});
  for (const auto& d : settingTable()) assignSetting(d, std::nullopt);
}

}  // namespace corvane
