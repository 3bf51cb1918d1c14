#pragma once
// The link: one object that owns the Bluetooth central, the connected device, the request
// queue and everything known about the device, published as observable properties.
// Single-threaded: every call and callback happens on the link thread.
#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Catalogue.h"
#include "Central.h"
#include "Decoders.h"
#include "DeviceModel.h"
#include "Error.h"
#include "Haptics.h"
#include "LinkTypes.h"
#include "Preferences.h"
#include "Settings.h"
#include "Subscription.h"
#include "Task.h"

namespace corvane {

// What the link needs from the platform.
struct LinkPorts {
  Scheduler& scheduler;
  Preferences& preferences;
  Haptics& haptics;
  // Creates the one central of the process, reporting to the given delegate.
  std::function<std::unique_ptr<Central>(CentralDelegate&)> makeCentral;
};

class IQOSManager final : public CentralDelegate {
 public:
  static constexpr std::size_t kLogLimit = 500;
  // The attribute operations kept for a capture of the session: hours of battery values, and
  // the conversations of many reads.
  static constexpr std::size_t kAirLimit = 4000;
  static constexpr auto kRequestTimeout = std::chrono::milliseconds(2500);
  static constexpr auto kScanLength = std::chrono::seconds(20);
  static constexpr auto kPauseAfterUnacknowledgedWrite = std::chrono::milliseconds(60);
  static constexpr auto kPauseAfterFrame = std::chrono::milliseconds(80);
  // A write with response that the stack never acknowledges would hold the queue for ever;
  // after this long it fails with "Device did not answer". Twice the request time-out leaves
  // room for the slowest connection intervals and retransmissions.
  static constexpr auto kWriteAcknowledgementLimit = std::chrono::seconds(5);

  explicit IQOSManager(LinkPorts ports);
  ~IQOSManager() override;
  IQOSManager(const IQOSManager&) = delete;
  IQOSManager& operator=(const IQOSManager&) = delete;

  // --- Observable properties ---
  ConnState state() const { return state_; }
  const std::vector<FoundDevice>& found() const { return found_; }
  const std::optional<std::string>& deviceName() const { return deviceName_; }
  DeviceModel model() const { return model_; }
  const std::optional<std::string>& modelNumber() const { return modelNumber_; }
  const std::optional<std::string>& serialNumber() const { return serialNumber_; }
  const std::optional<std::string>& softwareRevision() const { return softwareRevision_; }
  const std::optional<std::string>& stickFirmware() const { return stickFirmware_; }
  const std::optional<std::string>& holderFirmware() const { return holderFirmware_; }
  const std::optional<std::string>& stickProduct() const { return stickProduct_; }
  const std::optional<std::string>& holderProduct() const { return holderProduct_; }
  std::optional<int> chargerBattery() const { return chargerBattery_; }
  std::optional<int> holderBattery() const { return holderBattery_; }
  std::optional<double> chargerVoltage() const { return chargerVoltage_; }
  const std::optional<Bytes>& lastBatteryFrame() const { return lastBatteryFrame_; }
  std::optional<double> batteryVoltage() const { return batteryVoltage_; }
  std::optional<long long> puffCount() const { return puffCount_; }
  std::optional<long long> daysUsed() const { return daysUsed_; }
  const std::vector<Counter>& counters() const { return counters_; }
  std::optional<long long> timestampRaw() const { return timestampRaw_; }
  std::optional<bool> brightnessHigh() const { return setting(Setting::brightness); }
  const std::optional<VibrationSettings>& vibration() const { return vibration_; }
  std::optional<bool> flexPuff() const { return setting(Setting::flexPuff); }
  std::optional<bool> flexBatteryEco() const { return setting(Setting::flexBattery); }
  std::optional<bool> pauseMode() const { return setting(Setting::pauseMode); }
  std::optional<bool> autoStart() const { return setting(Setting::autoStart); }
  std::optional<bool> smartGesture() const { return setting(Setting::smartGesture); }
  std::optional<bool> locked() const { return setting(Setting::locked); }
  std::optional<bool> setting(Setting s) const { return settings_[std::size_t(s)]; }
  bool vibrating() const { return vibrating_; }
  bool busy() const { return busy_; }
  const std::deque<LogLine>& log() const { return log_; }
  // What the change being told as Property::log did.
  const LogChange& logChange() const { return logChange_; }
  bool showAllDevices() const { return showAllDevices_; }
  bool autoReconnect() const { return autoReconnect_; }

  // The three properties the screens write.
  void setAutoReconnect(bool on);  // also writes the preference, every time
  void setShowAllDevices(bool on);
  void clearLog();

  // The saved device, read from the preferences every time; absent when not a UUID.
  std::optional<Uuid> savedPeripheralID() const;
  // The identifier of the device the link works with (connected, connecting, or the last one
  // until another is chosen), if any.
  std::optional<Uuid> connectedPeripheralID() const {
    return peripheral_ ? std::optional(peripheral_->identifier()) : std::nullopt;
  }

  // --- Observation: one callback list for every property ---
  // Told of every change for as long as the returned handle lives.
  using Observer = std::function<void(Property)>;
  Subscription observe(Observer observer);

  // --- Link events: what happens, typed (the event log is written from them) ---
  using EventListener = std::function<void(const LinkEvent&)>;
  Subscription listen(EventListener listener);
  // How many observers and listeners are registered now (a soak's check that none is left behind).
  std::size_t subscriptions() const { return observers_.size() + listeners_.size(); }
  // How the newest whole read since the link became ready ended; none while none has ended.
  const std::optional<Status>& lastRead() const { return lastRead_; }

  // Waits until `condition` holds (looked at now and after every property change and event),
  // `limit` passes, or `cancel` is cancelled; true when the condition held.
  Task<bool> waitUntil(std::function<bool()> condition, Duration limit, CancelToken cancel = {});

  // --- Event log ---
  void appendLog(LogLine::Kind kind, std::string text);
  // "HH:mm:ss.SSS <symbol> <text>" per line, local time, oldest first, no final line feed.
  std::string logText() const;
  // What went over the air since the log was last cleared (the newest kAirLimit operations),
  // and the GATT table of the last device discovered: what a capture of the session is made of.
  const std::deque<AirRecord>& airLog() const { return air_; }
  const std::vector<Service>& gattTable() const { return gatt_; }

  // --- Discovery and connection ---
  void startScan();
  void stopScan();
  void connect(const PeripheralRef& peripheral);
  void disconnect();
  void forget();
  // The peripheral the central knows under this identifier, if any.
  PeripheralRef knownPeripheral(const Uuid& id);

  // --- Device commands: one task per action ---
  // Each action runs as the screens show it: busy while it runs, a tap on success and
  // "<label>: <error>" logged on failure (the settings' labels are the table's). Await it for
  // its outcome, or hand it to spawn() to let it run on its own.
  Task<void> refresh();
  // Writes a setting, then reads it back where the device tells it (see Settings.h).
  Task<Status> change(Setting setting, bool value);
  Task<Status> setVibration(VibrationSettings settings);
  // Find-device vibration, stopped by itself after `seconds` (a newer start or a stop cancels
  // the pending stop).
  Task<Status> startVibration(int seconds);
  Task<Status> stopVibration();
  // A hand-typed frame (what handTypedFrame refuses is logged, and the error).
  Task<Status> sendFrame(const std::string& text);
  // Lets an action run on its own (the screens' taps); its outcome is in the log.
  void spawn(Task<Status> action);
  void spawn(Task<void> action) { exec_.spawn(std::move(action)); }

  // CentralDelegate
  void centralDidUpdateState() override;
  void didDiscoverPeripheral(const PeripheralRef& peripheral, const std::optional<std::string>& localName,
                             int rssi) override;
  void didConnect(const PeripheralRef& peripheral) override;
  void didFailToConnect(const PeripheralRef& peripheral, const std::optional<Error>& error) override;
  void didDisconnect(const PeripheralRef& peripheral, const std::optional<Error>& error) override;
  void didDiscoverServices(const PeripheralRef& peripheral, const std::optional<Error>& error) override;
  void didDiscoverCharacteristics(const PeripheralRef& peripheral, const Service& service,
                                  const std::optional<Error>& error) override;
  void didUpdateNotificationState(const PeripheralRef& peripheral, const Characteristic& characteristic,
                                  const std::optional<Error>& error) override;
  void didUpdateValue(const PeripheralRef& peripheral, const Characteristic& characteristic, const Bytes& value,
                      const std::optional<Error>& error) override;
  void didWriteValue(const PeripheralRef& peripheral, const Characteristic& characteristic,
                     const std::optional<Error>& error) override;

  // --- Running link work from outside ---
  // Starts any task of the link on its executor; the handle is done when the task has ended
  // (drive the loop until then).
  template <typename T>
  Launched<T> launch(Task<T> task) {
    return exec_.launch(std::move(task));
  }
  // The same, handing the outcome to `then` when the task ends.
  template <typename T, typename F>
  void launch(Task<T> task, F then) {
    exec_.launch(std::move(task), std::move(then));
  }
  std::size_t runningTasks() const { return exec_.runningTasks(); }
  // The link's monotonic clock.
  Duration now() const { return ports_.scheduler.now(); }
  // The radio as the central sees it (the link's state says only "off" for every kind of off).
  CentralState radio() const { return central_->state(); }
  // What is waiting right now.
  bool requestPending() const { return pending_.has_value(); }
  bool writeWaiting() const { return writeWaiter_ != nullptr; }

 private:
  // Tests drive the engine's steps directly through this seam (tests/support/LinkSeam.h).
  friend struct LinkSeam;

  // --- Request engine ---
  Task<Status> rawWrite(Bytes frame);
  Task<Status> writeFrames(std::vector<Bytes> frames);
  Task<Result<Bytes>> request(IQOSRequest req, Duration timeout);
  // Runs op after every operation queued before it, whatever their outcome.
  template <typename T>
  Task<T> enqueue(Task<T> op) {
    const auto turn = co_await queue_.hold(exec_);
    co_return co_await std::move(op);
  }
  void handleResponse(const Bytes& bytes);
  void handleWriteResult(const Characteristic& c, const std::optional<Error>& error);
  // Records an attribute operation for captures and tells the listeners.
  void onAir(AirRecord::Kind kind, const Characteristic& c, Bytes value = {}, bool failed = false);
  // Reads a characteristic, remembered so that its value is told from a notification.
  void readCharacteristic(const Characteristic& c);

  // --- Link steps driven by the central's callbacks ---
  void handleCharacteristicValue(const Characteristic& characteristic, const Bytes& value,
                                 const std::optional<Error>& error);
  void handleBatteryValue(const Bytes& value);
  void resetLink();
  void forgetDeviceValues();
  void aimAt(const PeripheralRef& peripheral);

  template <typename T>
  void assign(Property p, T& field, T value) {
    if (field == value) return;
    field = std::move(value);
    notify(p);
  }
  void notify(Property p);
  void publish(const LinkEvent& event);
  void setState(ConnState s) {
    if (s != ConnState::ready) lastRead_.reset();  // a read belongs to one connection
    assign(Property::state, state_, s);
  }
  // Busy while any refresh or action runs: a refresh begun before a reconnection may still be
  // ending while the next one runs, and busy must not fall before both have.
  void setBusy(bool b) {
    busyCount_ += b ? 1 : -1;
    assign(Property::busy, busy_, busyCount_ > 0);
  }
  void setVibrating(bool v) { assign(Property::vibrating, vibrating_, v); }
  void assignSetting(const SettingDescriptor& d, std::optional<bool> value) {
    assign(d.property(), settings_[std::size_t(d.id)], value);
  }
  bool holderOrUnknown() const { return hasHolderOrUnknown(model_); }
  bool canWrite() const;

  Task<Result<Bytes>> queuedRead(const IQOSRequest& req);
  Task<Status> queuedWrite(std::vector<Bytes> frames);
  Task<void> requestGuard(std::uint64_t id, Bytes frame, Duration timeout);
  Task<void> refreshVibration(Status& gap);
  static Result<Bytes> noteGap(Result<Bytes> answer, Status& gap);
  Task<Result<Bytes>> readNoting(IQOSRequest req, Status& gap) { co_return noteGap(co_await queuedRead(req), gap); }
  Task<Status> perform(std::string label, Task<Status> operation);
  Task<Status> writeVibrationStart(int seconds);
  Task<Status> writeVibrationStop();
  Task<Status> writeSetting(const SettingDescriptor& d, bool value);
  Task<Status> writeVibration(VibrationSettings settings);
  Task<void> automaticStop(CancelToken cancelled, int seconds);
  Task<void> scanTimer(CancelToken scan);
  // A callback from a peripheral that is no longer the link's (replaced by a newer connect).
  bool fromOther(const PeripheralRef& p) const { return peripheral_ && p && p != peripheral_; }
  void reconnectSaved();

  LinkPorts ports_;

  // Observable state
  ConnState state_ = ConnState::bluetoothOff;
  std::vector<FoundDevice> found_;
  std::optional<std::string> deviceName_;
  DeviceModel model_ = DeviceModel::unknown;
  std::optional<std::string> modelNumber_, serialNumber_, softwareRevision_;
  std::optional<std::string> stickFirmware_, holderFirmware_, stickProduct_, holderProduct_;
  std::optional<int> chargerBattery_, holderBattery_;
  std::optional<double> chargerVoltage_;
  std::optional<Bytes> lastBatteryFrame_;
  std::optional<double> batteryVoltage_;
  std::optional<long long> puffCount_, daysUsed_;
  std::vector<Counter> counters_;
  std::optional<long long> timestampRaw_;
  std::array<std::optional<bool>, kSettingCount> settings_;
  std::optional<VibrationSettings> vibration_;
  bool vibrating_ = false;
  bool busy_ = false;
  int busyCount_ = 0;
  std::deque<LogLine> log_;
  LogChange logChange_;
  std::deque<AirRecord> air_;
  std::vector<Service> gatt_;
  bool showAllDevices_ = false;
  bool autoReconnect_ = true;

  // Link fields
  std::unique_ptr<Central> central_;
  PeripheralRef peripheral_;
  std::optional<Uuid> valuesOf_;  // the device whose values the link shows
  std::optional<Characteristic> scp_;
  std::optional<Characteristic> batteryChar_;
  std::vector<BleUuid> readsAwaited_;  // characteristics read and not yet answered
  struct PendingRequest {
    std::uint64_t id;
    const IQOSRequest* req;  // lives in the suspended request's frame
    Completion<Result<Bytes>>* cont;
    std::optional<Scheduler::TimerId> timeout;  // armed once the frame is written
  };
  // The pending request taken out of its field (to be completed once), its time-out disarmed.
  std::optional<PendingRequest> takePending();
  std::optional<PendingRequest> pending_;
  Completion<Status>* writeWaiter_ = nullptr;
  std::uint64_t nextRequestId_ = 0;
  CancelToken scanTimer_;         // of the scan running now: a new scan or a stop cancels it
  int acknowledgementsOwed_ = 0;  // by writes given up after the limit: a late one is theirs
  FifoGate queue_;                // the request queue: one device conversation at a time
  FifoGate writeGate_;            // one acknowledged write in flight at a time
  bool userDisconnected_ = false;
  CancelToken automaticStop_;  // of the vibration running now

  std::vector<std::pair<int, Observer>> observers_;
  std::vector<std::pair<int, EventListener>> listeners_;
  int notifying_ = 0, publishing_ = 0;  // how deep the walks of each list are now
  std::optional<Status> lastRead_;
  int nextObserver_ = 0;
  // Expires with the link: a subscription released after it has nothing to remove.
  std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);

  // Last member: destroyed first, so no task outlives the state it works on.
  Executor exec_;
};

}  // namespace corvane
