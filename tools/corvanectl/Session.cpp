// The session of a live command: its drivers (the standard event loop or Qt's), its link and
// how the tool waits on it.
#include "Session.h"

#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <iostream>

#ifdef CORVANECTL_APP_LINK
#include "AppLink.h"
#endif
#include "DeviceAddress.h"
#include "EventLoop.h"
#include "SimCentral.h"
#include "StopSignals.h"
#include "TerminalText.h"

#ifdef CORVANECTL_WITH_QT
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include "CentralThread.h"
#include "QtScheduler.h"
#endif

namespace corvanectl {

using namespace corvane;
using namespace std::chrono_literals;
using live::kConnectLimit;

// What runs the link: the standard event loop (the simulated device, in real or virtual time)
// or Qt's (real Bluetooth).
class Driver {
 public:
  virtual ~Driver() = default;
  virtual Scheduler& scheduler() = 0;
  virtual Duration now() = 0;
  // Runs until `done` holds or `limit` has passed; true when `done` held.
  virtual bool runUntil(const std::function<bool()>& done, Duration limit) = 0;
  virtual std::unique_ptr<Central> makeCentral(CentralDelegate& delegate) = 0;
};

namespace {

class SimulatedDriver final : public Driver {
 public:
  SimulatedDriver(const GlobalOptions& g)
      : loop_(g.virtualTime ? EventLoop::Clock::virtualTime : EventLoop::Clock::realTime) {
    options_.name = *g.simulate;
    options_.replay = g.replay;
  }
  Scheduler& scheduler() override { return loop_; }
  Duration now() override { return loop_.now(); }
  bool runUntil(const std::function<bool()>& done, Duration limit) override { return loop_.runUntil(done, limit); }
  std::unique_ptr<Central> makeCentral(CentralDelegate& d) override {
    auto c = std::make_unique<sim::SimCentral>(loop_, d, options_);
    sim = c.get();
    return c;
  }
  sim::SimCentral* sim = nullptr;

 private:
  EventLoop loop_;
  sim::SimOptions options_;
};

#ifdef CORVANECTL_WITH_QT
class QtDriver final : public Driver {
 public:
  QtDriver() {
    // The tool speaks on standard error in one line per failure; Qt's own diagnostics only on request.
    if (!std::getenv("CORVANECTL_QT_DEBUG"))
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    if (!QCoreApplication::instance()) app_ = std::make_unique<QCoreApplication>(argc_, argv_);
    scheduler_ = std::make_unique<QtScheduler>();
    catchStopSignals();
    if (stopFd() >= 0) {
      wake_ = std::make_unique<QSocketNotifier>(stopFd(), QSocketNotifier::Read);
      QObject::connect(wake_.get(), &QSocketNotifier::activated, [] { drainStopFd(); });
    }
  }
  Scheduler& scheduler() override { return *scheduler_; }
  Duration now() override { return scheduler_->now(); }
  // Looks at `done` each time the loop has handled what came and is about to sleep: no timer
  // wakes it while nothing happens.
  bool runUntil(const std::function<bool()>& done, Duration limit) override {
    if (done()) return true;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] { loop.quit(); });
    bool held = false;
    const auto check =
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
          if (done()) {
            held = true;
            loop.quit();
          }
        });
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(limit).count();
    deadline.start(int(std::clamp<long long>(ms, 0, 24LL * 3600 * 1000)));
    loop.exec();
    QObject::disconnect(check);
    return held || done();
  }
  std::unique_ptr<Central> makeCentral(CentralDelegate& d) override { return std::make_unique<CentralThread>(d); }

 private:
  int argc_ = 1;
  char name_[11] = "corvanectl";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QCoreApplication> app_;
  std::unique_ptr<QtScheduler> scheduler_;
  std::unique_ptr<QSocketNotifier> wake_;
};
#endif

}  // namespace

std::filesystem::path preferencesFile(const GlobalOptions& g) {
  std::filesystem::path file = g.config     ? std::filesystem::path(*g.config)
                               : g.simulate ? IniPreferences::defaultFile().parent_path() / "Simulated.conf"
                                            : IniPreferences::defaultFile();
  if (const std::string why = IniPreferences::unusablePath(file); !why.empty()) throw usageError("preferences: " + why);
  return file;
}

namespace {
std::unique_ptr<Driver> makeDriver(const GlobalOptions& g) {
  if (g.simulate) return std::make_unique<SimulatedDriver>(g);
#ifdef CORVANECTL_WITH_QT
  return std::make_unique<QtDriver>();
#else
  throw CliError(kNoDevice,
                 "no Bluetooth backend is available in this build; use --simulate to run on the simulated device");
#endif
}

}  // namespace

bool throughApp(const GlobalOptions& g) {
#ifdef CORVANECTL_APP_LINK
  if (g.simulate || !appRunning()) return false;
  refuseWhatTheAppCannotDo(g);
  return true;
#else
  (void)g;
  return false;
#endif
}

Session::Session(const GlobalOptions& g)
    : driver_(makeDriver(g)), prefs_(preferencesFile(g)), progress_(::isatty(STDERR_FILENO)) {
  if (!prefs_.lastError().empty()) std::cerr << "corvanectl: " << terminalSafe(prefs_.lastError()) << '\n';
  link_ = std::make_unique<IQOSManager>(
      LinkPorts{driver_->scheduler(), prefs_, haptics_, [&](CentralDelegate& d) { return driver_->makeCentral(d); }});
  if (auto* simulated = dynamic_cast<SimulatedDriver*>(driver_.get())) sim_ = simulated->sim;
  logLines_ = link_->observe([this](Property p) {
    if (p == Property::log) onLog();
  });
  BackgroundHistory::Hooks hooks;
  hooks.report = [this](const std::string& message) {
    std::cerr << "corvanectl: " << terminalSafe(message) << '\n';
    if (link_) link_->appendLog(LogLine::Kind::error, message);
  };
  history_ = std::make_unique<BackgroundHistory>(historyFile(g), std::move(hooks));
  recorder_ = std::make_unique<HistoryRecorder>(*link_, driver_->scheduler(), *history_);
  catchStopSignals();
}

Session::~Session() {
  reportUnsavedPreferences();
  recorder_.reset();  // it observes the link
  link_.reset();      // before the driver that runs it
  std::signal(SIGINT, SIG_DFL);
}

namespace {
bool unsaved = false;
}

bool preferencesUnsaved() { return unsaved; }

// A preference that could not be saved (the saved device, say) is said, not lost in silence.
void Session::reportUnsavedPreferences() const {
  if (prefs_.lastError().empty() || prefs_.lastError() == loadError_) return;
  std::cerr << "corvanectl: preferences not saved: " << terminalSafe(prefs_.lastError()) << '\n';
  unsaved = true;
}

Duration Session::now() { return driver_->now(); }
bool Session::interrupted() const { return stopRequested(); }

bool Session::runUntil(const std::function<bool()>& done, Duration limit) {
  // What the history's writer has to say is said between the loop's turns.
  return driver_->runUntil(
             [&] {
               history_->deliver();
               return done() || stopRequested();
             },
             limit) &&
         !stopRequested();
}

void Session::awaitRadio() {
  // Every central reports its first radio state right after it is made, and the link then
  // leaves bluetoothOff when the radio is on. No adapter, or no permission, is final at once;
  // a radio that is off gets a moment to come on.
  driver_->runUntil(
      [&] {
        const auto radio = link_->radio();
        return link_->state() != ConnState::bluetoothOff || radio == CentralState::unsupported ||
               radio == CentralState::unauthorized;
      },
      2s);
  throwIfRadioGone();
}

void Session::throwIfRadioGone() const {
  const auto radio = link_->radio();
  if (radio == CentralState::unsupported) throw CliError(kNoDevice, "Bluetooth adapter not found");
  if (radio == CentralState::unauthorized) throw CliError(kNoDevice, "Bluetooth permission denied");
  if (radio != CentralState::poweredOn) throw CliError(kNoDevice, "Bluetooth is off");
}

CliError Session::failed(const live::Outcome& outcome, const Uuid& target) const {
  using K = live::Outcome::Kind;
  switch (outcome.kind) {
    case K::radioGone:
      throwIfRadioGone();
      return CliError(kNoDevice, "Bluetooth is off");
    case K::didNotConnect:
      return CliError(kNoDevice, "device not found: " + target.text() + " did not connect");
    case K::cancelled:
      return stopped();
    case K::failed:
    case K::done:
      break;
  }
  return CliError(kDeviceFailed, outcome.message);
}

live::Outcome Session::run(Task<live::Outcome> command, Duration limit, const Uuid& target) {
  auto out = link_->launch(std::move(command));
  if (!runUntil([&] { return out.done(); }, limit)) {
    cancel_.cancel();
    driver_->runUntil([&] { return out.done(); }, 800ms);
    if (stopRequested()) throw stopped();
    if (!out.done()) throw CliError(kDeviceFailed, "Device did not answer");
  }
  live::Outcome outcome = out.take();
  if (!outcome.ok()) throw failed(outcome, target);
  return outcome;
}

void Session::connectAndRefresh(const GlobalOptions& g) {
  awaitRadio();
  target_ = targetDevice(g);
  // Already on its way there (the link's own reconnection), or there already because another
  // program holds the device: go on from where the link is.
  const bool alreadyGoing = link_->state() != ConnState::idle && link_->state() != ConnState::scanning &&
                            link_->savedPeripheralID() == target_;
  if (!alreadyGoing) {
    cancelReconnection();
    auto peripheral = link_->knownPeripheral(target_);
    if (!peripheral) peripheral = scanFor(target_);
    link_->connect(peripheral);
  }
  run(live::readWhole(*link_, cancel_), kConnectLimit + kRefreshLimit + 1s, target_);
}

void Session::cancelReconnection() {
  if (link_->state() != ConnState::connecting) return;
  link_->disconnect();
  driver_->runUntil([&] { return link_->state() != ConnState::connecting; }, 3s);
}

void Session::disconnect() {
  if (link_->state() == ConnState::idle || link_->state() == ConnState::bluetoothOff) return;
  link_->disconnect();
  driver_->runUntil([&] { return link_->state() == ConnState::idle; }, 3s);
}

CliError Session::stopped() const {
  if (stopRequested())
    return CliError(128 + stopSignal(), stopSignal() == SIGTERM  ? "terminated"
                                        : stopSignal() == SIGHUP ? "hung up"
                                                                 : "interrupted");
  return CliError(kDeviceFailed, "Device did not answer");
}

Uuid Session::targetDevice(const GlobalOptions& g) {
  if (g.device) {
    if (auto address = parseAddress(*g.device)) return identifierForAddress(*address);
    auto id = Uuid::parse(*g.device);
    if (!id)
      throw usageError("bad device identifier '" + *g.device + "' (a UUID, or a Bluetooth address AA:BB:CC:DD:EE:FF)");
    return *id;
  }
  if (sim_) return sim_->deviceId();
  if (auto saved = link_->savedPeripheralID()) return *saved;
  throw CliError(kNoDevice, "no saved device; pick one with 'corvanectl scan' and --device <id>");
}

PeripheralRef Session::scanFor(const Uuid& id) {
  link_->startScan();
  auto inFound = [&]() -> PeripheralRef {
    for (auto& d : link_->found())
      if (d.id == id) return d.peripheral;
    return nullptr;
  };
  runUntil([&] { return inFound() != nullptr; }, IQOSManager::kScanLength);
  link_->stopScan();
  if (auto p = inFound()) return p;
  if (interrupted()) throw stopped();
  throw CliError(kNoDevice, "device not found: " + id.text());
}

// Progress for a person at a terminal: the link's own words, as they come.
void Session::onLog() {
  const LogChange& change = link_->logChange();
  if (!progress_ || change.kind != LogChange::Kind::appended || link_->log().empty()) return;
  const LogLine& line = link_->log().back();
  if (line.kind == LogLine::Kind::info || line.kind == LogLine::Kind::error)
    std::cerr << "  " << terminalSafe(line.text) << '\n';
}

}  // namespace corvanectl
