// Commands that talk to a device: a link on an event loop, driven until each step is done.
#include <csignal>
#include <iostream>
#include <map>
#include <memory>
#include <fcntl.h>
#include <unistd.h>

#include "Commands.h"
#ifdef CORVANECTL_APP_LINK
#include "AppLink.h"
#endif
#include "DeviceAddress.h"
#include "EventLoop.h"
#include "IQOSManager.h"
#include "IniPreferences.h"
#include "Json.h"
#include "LiveCommands.h"
#include "SimCentral.h"
#include "Status.h"
#include "StopSignals.h"
#include "TerminalText.h"
#include "VibrationOptions.h"

#ifdef CORVANECTL_WITH_QT
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include "QtCentral.h"
#include "QtScheduler.h"
#endif

namespace corvanectl {

using namespace corvane;
using namespace std::chrono_literals;

const std::map<std::string, bool> kVibrationOptions = {
    {"--heating-start", true}, {"--starting-to-use", true}, {"--puff-end", true},
    {"--manually-terminated", true}, {"--charge-start", true}};

namespace {

using live::kConnectLimit;
constexpr Duration kRefreshLimit = live::kReadLimit;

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

class SimulatedDriver final : public Driver {
 public:
  SimulatedDriver(const GlobalOptions& g)
      : loop_(g.virtualTime ? EventLoop::Clock::virtualTime : EventLoop::Clock::realTime) {
    options_.name = *g.simulate;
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
    if (!std::getenv("CORVANECTL_QT_DEBUG")) qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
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
    const auto check = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                                        &loop, [&] {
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
  std::unique_ptr<Central> makeCentral(CentralDelegate& d) override { return std::make_unique<QtCentral>(d); }

 private:
  int argc_ = 1;
  char name_[11] = "corvanectl";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QCoreApplication> app_;
  std::unique_ptr<QtScheduler> scheduler_;
  std::unique_ptr<QSocketNotifier> wake_;
};
#endif

// The user's preferences, or a simulated run's own file: a simulated device never becomes the
// user's saved device. A path that is not a regular file is refused before anything is written.
std::filesystem::path preferencesFile(const GlobalOptions& g) {
  std::filesystem::path file = g.config ? std::filesystem::path(*g.config)
                               : g.simulate ? IniPreferences::defaultFile().parent_path() / "Simulated.conf"
                                            : IniPreferences::defaultFile();
  if (const std::string why = IniPreferences::unusablePath(file); !why.empty())
    throw usageError("preferences: " + why);
  return file;
}

std::unique_ptr<Driver> makeDriver(const GlobalOptions& g) {
  if (g.simulate) return std::make_unique<SimulatedDriver>(g);
#ifdef CORVANECTL_WITH_QT
  return std::make_unique<QtDriver>();
#else
  throw CliError(kNoDevice, "no Bluetooth backend is available in this build; use --simulate to run on the simulated device");
#endif
}

// One link, its platform and the loop that drives it, for the length of one command.
class Session {
 public:
  explicit Session(const GlobalOptions& g)
      : driver_(makeDriver(g)),
        prefs_(preferencesFile(g)),
        progress_(::isatty(STDERR_FILENO)) {
    if (!prefs_.lastError().empty()) std::cerr << "corvanectl: " << terminalSafe(prefs_.lastError()) << '\n';
    link_ = std::make_unique<IQOSManager>(
        LinkPorts{driver_->scheduler(), prefs_, haptics_, [&](CentralDelegate& d) { return driver_->makeCentral(d); }});
    if (auto* simulated = dynamic_cast<SimulatedDriver*>(driver_.get())) sim_ = simulated->sim;
    link_->observe([this](Property p) {
      if (p == Property::log) onLog();
    });
    catchStopSignals();
  }
  ~Session() {
    reportUnsavedPreferences();
    link_.reset();  // before the driver that runs it
    std::signal(SIGINT, SIG_DFL);
  }

  IQOSManager& link() { return *link_; }
  // A preference that could not be saved (the saved device, say) is said, not lost in silence.
  void reportUnsavedPreferences() const {
    if (!prefs_.lastError().empty() && prefs_.lastError() != loadError_)
      std::cerr << "corvanectl: preferences not saved: " << terminalSafe(prefs_.lastError()) << '\n';
  }
  Duration now() { return driver_->now(); }
  Preferences& prefs() { return prefs_; }
  bool interrupted() const { return stopRequested(); }

  // Runs the loop until `done` holds, the limit passes or the user interrupts.
  bool runUntil(const std::function<bool()>& done, Duration limit) {
    return driver_->runUntil([&] { return done() || stopRequested(); }, limit) && !stopRequested();
  }
  void awaitRadio() {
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

  // Cheap enough to ask on every tick: the link follows the radio's reports, so waiting on it
  // costs nothing (asking the stack each time would be a D-Bus round trip).
  bool radioGone() const { return link_->state() == ConnState::bluetoothOff; }
  void throwIfRadioGone() const {
    const auto radio = link_->radio();
    if (radio == CentralState::unsupported) throw CliError(kNoDevice, "Bluetooth adapter not found");
    if (radio == CentralState::unauthorized) throw CliError(kNoDevice, "Bluetooth permission denied");
    if (radio != CentralState::poweredOn) throw CliError(kNoDevice, "Bluetooth is off");
  }
  // A live command's outcome as the tool's exit: the contract's statuses and messages.
  CliError failed(const live::Outcome& outcome, const Uuid& target) const {
    using K = live::Outcome::Kind;
    switch (outcome.kind) {
      case K::radioGone: throwIfRadioGone(); return CliError(kNoDevice, "Bluetooth is off");
      case K::didNotConnect: return CliError(kNoDevice, "device not found: " + target.text() + " did not connect");
      case K::cancelled: return stopped();
      case K::failed:
      case K::done: break;
    }
    return CliError(kDeviceFailed, outcome.message);
  }
  // Runs a command of the shared layer to its end (or its limit, or an interruption, which
  // cancels it and lets it finish what it must, for a moment).
  live::Outcome run(Task<live::Outcome> command, Duration limit, const Uuid& target) {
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
  CancelToken& cancelToken() { return cancel_; }

  // Connects to the chosen device and waits until it is ready and a whole read has ended.
  void connectAndRefresh(const GlobalOptions& g) {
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
  const Uuid& target() const { return target_; }

  // The link waits for the saved device by itself when the radio comes on; a command that
  // wants another device, or a scan (a connected device stops advertising), cancels that.
  void cancelReconnection() {
    if (link_->state() != ConnState::connecting) return;
    link_->disconnect();
    driver_->runUntil([&] { return link_->state() != ConnState::connecting; }, 3s);
  }

  void disconnect() {
    if (link_->state() == ConnState::idle || link_->state() == ConnState::bluetoothOff) return;
    link_->disconnect();
    driver_->runUntil([&] { return link_->state() == ConnState::idle; }, 3s);
  }

  CliError stopped() const {
    if (stopRequested()) return CliError(128 + stopSignal(), stopSignal() == SIGTERM ? "terminated" : "interrupted");
    return CliError(kDeviceFailed, "Device did not answer");
  }

 private:
  Uuid targetDevice(const GlobalOptions& g) {
    if (g.device) {
      if (auto address = parseAddress(*g.device)) return identifierForAddress(*address);
      auto id = Uuid::parse(*g.device);
      if (!id) throw usageError("bad device identifier '" + *g.device + "' (a UUID, or a Bluetooth address AA:BB:CC:DD:EE:FF)");
      return *id;
    }
    if (sim_) return sim_->deviceId();
    if (auto saved = link_->savedPeripheralID()) return *saved;
    throw CliError(kNoDevice, "no saved device; pick one with 'corvanectl scan' and --device <id>");
  }

  PeripheralRef scanFor(const Uuid& id) {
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
  void onLog() {
    const LogChange& change = link_->logChange();
    if (!progress_ || change.kind != LogChange::Kind::appended || link_->log().empty()) return;
    const LogLine& line = link_->log().back();
    if (line.kind == LogLine::Kind::info || line.kind == LogLine::Kind::error)
      std::cerr << "  " << terminalSafe(line.text) << '\n';
  }

  std::unique_ptr<Driver> driver_;
  IniPreferences prefs_;
  std::string loadError_ = prefs_.lastError();
  NoHaptics haptics_;
  sim::SimCentral* sim_ = nullptr;
  std::unique_ptr<IQOSManager> link_;
  bool progress_;
  CancelToken cancel_;  // cancelled when the user interrupts
  Uuid target_;
};

void printHelp(const char* text) { std::cout << text; }

}  // namespace

int scanCommand(const GlobalOptions& g, const std::vector<std::string>& args) {
  Args a = parseArgs(args, {{"--seconds", true}, {"--all", false}, {"--json", false}});
  if (a.help) {
    printHelp("usage: corvanectl scan [--seconds N] [--all] [--json]\n"
              "Scans (20 s by default, or until interrupted) and lists each device found.\n");
    return kOk;
  }
  if (!a.positional.empty()) throw usageError("scan takes options only");
  const auto seconds = a.value("--seconds") ? integerOption("--seconds", *a.value("--seconds"), 1, 86400) : 20;
  stopQuietly();  // meant to be stopped by a signal: that ends it with 0
  Session s(g);
  s.awaitRadio();
  s.cancelReconnection();
  s.link().setShowAllDevices(a.has("--all"));
  // The link ends each scan after 20 s; a longer scan starts it again and keeps what it saw.
  std::vector<FoundDevice> seen;
  auto collect = [&] {
    for (const auto& d : s.link().found()) {
      auto it = std::find_if(seen.begin(), seen.end(), [&](const FoundDevice& f) { return f.id == d.id; });
      if (it == seen.end()) seen.push_back(d);
      else *it = d;
    }
  };
  const Duration end = s.now() + std::chrono::seconds(seconds);
  while (!s.interrupted() && s.now() < end) {
    // With the radio off there is nothing to scan with: wait for it (no busy loop).
    if (s.radioGone()) {
      s.runUntil([&] { return !s.radioGone(); }, end - s.now());
      continue;
    }
    s.link().startScan();
    s.runUntil([&] { return s.link().state() != ConnState::scanning; }, end - s.now());
    collect();
  }
  s.link().stopScan();
  collect();
  if (a.has("--json")) {
    std::string out = "[";
    for (const auto& d : seen) {
      if (out.size() > 1) out += ',';
      const auto address = addressInIdentifier(d.id);
      out += "{\"id\":" + json::string(d.id.text()) + ",\"name\":" + json::string(d.name) + ",\"rssi\":" + std::to_string(d.rssi) +
             (address ? ",\"address\":" + json::string(addressText(*address)) : std::string()) + "}";
    }
    std::cout << out << "]\n";
  } else {
    // The address, where the identifier carries one (Linux), after the contract's three columns.
    for (const auto& d : seen) {
      std::cout << d.id.text() << "  " << terminalSafe(d.name) << "  " << d.rssi << " dBm";
      if (auto address = addressInIdentifier(d.id)) std::cout << "  " << addressText(*address);
      std::cout << '\n';
    }
  }
  if (seen.empty()) throw CliError(kNoDevice, "no device found");
  return kOk;
}

namespace {
// While the app runs it owns the real device (see AppLink.h).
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
void refuseWhileTheAppOwnsTheDevice(const GlobalOptions& g, const std::string& what) {
  if (throughApp(g))
    throw CliError(kDeviceFailed, "the Corvane app is running and owns the device; " + what +
                                      " is not offered through it: use the app, or quit it first");
}
}  // namespace

int statusCommand(const GlobalOptions& g, const std::vector<std::string>& args) {
  Args a = parseArgs(args, {{"--json", false}});
  if (a.help) {
    printHelp("usage: corvanectl status [--json]\n"
              "Connects, reads the whole device state, prints every property and disconnects.\n");
    return kOk;
  }
  if (!a.positional.empty()) throw usageError("status takes no arguments");
#ifdef CORVANECTL_APP_LINK
  if (throughApp(g)) {
    std::cout << appStatus(a.has("--json"));
    return kOk;
  }
#endif
  Session s(g);
  s.connectAndRefresh(g);
  std::cout << (a.has("--json") ? statusJson(s.link()) + "\n" : statusText(s.link()));
  s.disconnect();
  return kOk;
}

int logCommand(const GlobalOptions& g, const std::vector<std::string>& args) {
  Args a = parseArgs(args, {});
  if (a.help) {
    printHelp("usage: corvanectl log\nConnects and refreshes like status, then prints the event log.\n");
    return kOk;
  }
  if (!a.positional.empty()) throw usageError("log takes no arguments");
  std::string text;
  const bool viaApp = throughApp(g);
#ifdef CORVANECTL_APP_LINK
  if (viaApp) text = appLog();
#endif
  if (!viaApp) {
    Session s(g);
    s.connectAndRefresh(g);
    s.disconnect();
    text = s.link().logText();
  }
  // Line by line, as the export shows it, with what came from the air escaped.
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::cout << terminalSafe(std::string_view(text).substr(start, end - start)) << '\n';
    start = end + 1;
  }
  return kOk;
}

int setCommand(const GlobalOptions& g, const std::vector<std::string>& args) {
  auto options = kVibrationOptions;
  options["--json"] = false;
  Args a = parseArgs(args, options);
  if (a.help) {
    printHelp("usage: corvanectl set <setting> <value> [--json]\n"
              "  brightness high|low, flexpuff on|off, flexbattery eco|performance, pausemode on|off,\n"
              "  autostart on|off, smartgesture on|off, lock on|off,\n"
              "  vibration [--heating-start on|off] [--starting-to-use on|off] [--puff-end on|off]\n"
              "            [--manually-terminated on|off] [--charge-start on|off]\n");
    return kOk;
  }
  if (a.positional.empty()) throw usageError("set needs a setting and a value");
  const std::string what = a.positional[0];
  const bool vibration = what == "vibration";
  if (vibration ? a.positional.size() != 1 : a.positional.size() != 2)
    throw usageError(vibration ? "'set vibration' takes options only" : "set needs a setting and one value");
  for (const auto& [name, takesValue] : kVibrationOptions)
    if (a.has(name) && !vibration) throw usageError("option '" + name + "' is only for 'set vibration'");
  const std::string value = vibration ? "" : a.positional[1];

  // Check the words before any radio work.
  std::function<Task<Status>(IQOSManager&)> op;
  std::string label;  // as the screens name the action in the log
  Property property;
  if (vibration) {
    VibrationSettings v = vibrationSettings(a);
    label = "vibration", op = [v](IQOSManager& l) { return l.setVibration(v); }, property = Property::vibration;
  } else if (const SettingDescriptor* d = settingByWord(what)) {
    const bool v = choice(what, value, d->onWord, d->offWord);
    label = std::string(d->labelFor(v)), property = d->property;
    op = [v, id = d->id](IQOSManager& l) { return l.change(id, v); };
  } else {
    throw usageError("unknown setting '" + what + "' (see corvanectl set --help)");
  }

#ifdef CORVANECTL_APP_LINK
  if (throughApp(g)) {
    if (vibration) refuseWhileTheAppOwnsTheDevice(g, "'set vibration'");
    const auto [name, shown] = appSet(what, value);
    if (a.has("--json"))
      std::cout << "{" << json::string(name) << ":" << shown << "}\n";
    else
      std::cout << name << ": " << (shown == "null" ? "unknown" : shown) << '\n';
    return kOk;
  }
#endif
  Session s(g);
  s.connectAndRefresh(g);
  // The screens' path: busy while it runs, the failure logged under its label.
  s.run(live::act(s.link(), label, op(s.link())), kRefreshLimit, s.target());
  const std::string shown = propertyJson(s.link(), property);
  if (a.has("--json"))
    std::cout << "{" << json::string(propertyName(property)) << ":" << shown << "}\n";
  else
    std::cout << propertyName(property) << ": " << (shown == "null" ? "unknown" : shown) << '\n';
  s.disconnect();
  return kOk;
}

int vibrateCommand(const GlobalOptions& g, const std::vector<std::string>& args) {
  Args a = parseArgs(args, {{"--seconds", true}});
  if (a.help) {
    printHelp("usage: corvanectl vibrate [--seconds N]\n"
              "Makes the device vibrate for N seconds (10 by default) or until interrupted.\n");
    return kOk;
  }
  if (!a.positional.empty()) throw usageError("vibrate takes options only");
  const int seconds = int(a.value("--seconds") ? integerOption("--seconds", *a.value("--seconds"), 1, 3600) : 10);
#ifdef CORVANECTL_APP_LINK
  if (throughApp(g)) {
    appVibrate(seconds);
    return kOk;
  }
#endif
  Session s(g);
  s.connectAndRefresh(g);
  // The tool stops the vibration itself when the time is up or it is interrupted (the stop is
  // sent then too), and so knows how that went.
  s.run(live::vibrateFor(s.link(), seconds, s.cancelToken()), std::chrono::seconds(seconds) + kRefreshLimit, s.target());
  s.disconnect();
  return kOk;
}

int sendCommand(const GlobalOptions& g, const std::vector<std::string>& args) {
  Args a = parseArgs(args, {});
  if (a.help) {
    printHelp("usage: corvanectl send <hex>\n"
              "Sends one hand-typed frame and prints the answers received in the next 2.5 s.\n");
    return kOk;
  }
  if (a.positional.empty()) throw usageError("send needs the hex of a frame");
  const std::string text = join(a.positional);
  if (!parseHex(text)) throw usageError("Bad hex: " + text);
#ifdef CORVANECTL_APP_LINK
  if (throughApp(g)) {
    for (const auto& answer : appSend(text)) std::cout << answer << '\n';
    return kOk;
  }
#endif
  Session s(g);
  s.connectAndRefresh(g);
  auto answers = s.link().launch(live::send(s.link(), text, s.cancelToken()));
  if (!s.runUntil([&] { return answers.done(); }, kRefreshLimit)) throw s.stopped();
  live::Answers out = answers.take();
  if (!out.outcome.ok()) throw s.failed(out.outcome, s.target());
  for (const auto& frame : out.frames) std::cout << hexString(frame) << '\n';
  s.disconnect();
  return kOk;
}

int forgetCommand(const GlobalOptions& g, const std::vector<std::string>& args) {
  Args a = parseArgs(args, {});
  if (a.help) {
    printHelp("usage: corvanectl forget\nRemoves the saved device.\n");
    return kOk;
  }
  if (!a.positional.empty()) throw usageError("forget takes no arguments");
#ifdef CORVANECTL_APP_LINK
  // The app would otherwise find the device again from what it remembers.
  if (!g.config && throughApp(g)) {
    appForget();
    return kOk;
  }
#endif
  // Only the preferences are touched: no radio is needed to forget.
  IniPreferences prefs(preferencesFile(g));
  if (!prefs.lastError().empty()) throw CliError(kDeviceFailed, prefs.lastError());
  if (!prefs.value(prefkeys::savedPeripheralID)) throw CliError(kNoDevice, "no saved device");
  prefs.remove(prefkeys::savedPeripheralID);
  if (!prefs.lastError().empty()) throw CliError(kDeviceFailed, prefs.lastError());
  return kOk;
}

}  // namespace corvanectl

namespace corvanectl {

namespace {

std::string stamp(WallTime t, bool iso) { return localClock(t, iso); }

}  // namespace

int watchCommand(const GlobalOptions& g, const std::vector<std::string>& args) {
  Args a = parseArgs(args, {{"--json", false}});
  if (a.help) {
    printHelp("usage: corvanectl watch [--json]\n"
              "Connects like status, then stays connected and prints every change and log line\n"
              "until interrupted (Ctrl-C); reconnects by itself when the link is lost.\n");
    return kOk;
  }
  if (!a.positional.empty()) throw usageError("watch takes options only");
  if (g.virtualTime) throw usageError("watch runs in real time: leave out --virtual-time");
  const bool asJson = a.has("--json");
  stopQuietly();  // meant to be stopped by a signal: that ends it with 0

  // One printer for each kind of line, whether the link is the tool's own or the app's.
  const auto now = [] { return std::chrono::time_point_cast<WallTime::duration>(std::chrono::system_clock::now()); };
  const auto printStatus = [&](const std::vector<std::pair<std::string, std::string>>& properties) {
    if (asJson) {
      std::string status = "{";
      for (const auto& [name, value] : properties) status += (status.size() > 1 ? "," : "") + json::string(name) + ":" + value;
      std::cout << "{\"time\":" << json::string(stamp(now(), true)) << ",\"status\":" << status << "}}" << std::endl;
    } else {
      for (const auto& [name, value] : properties) std::cout << stamp(now(), false) << ' ' << name << ' ' << value << '\n';
      std::cout << std::flush;
    }
  };
  const auto printProperty = [&](std::string_view name, const std::string& value) {
    if (asJson)
      std::cout << "{\"time\":" << json::string(stamp(now(), true)) << ",\"property\":" << json::string(name)
                << ",\"value\":" << value << "}" << std::endl;
    else
      std::cout << stamp(now(), false) << ' ' << name << ' ' << value << std::endl;
  };
  const auto printLog = [&](WallTime at, std::string_view symbolText, const std::string& text) {
    if (asJson) {
      const char* kind = symbolText == "TX" ? "tx" : symbolText == "RX" ? "rx" : symbolText == "--" ? "info" : "error";
      std::cout << "{\"time\":" << json::string(stamp(at, true)) << ",\"log\":" << json::string(kind)
                << ",\"text\":" << json::string(text) << "}" << std::endl;
    } else {
      std::cout << stamp(at, false) << ' ' << symbolText << ' ' << terminalSafe(text) << std::endl;
    }
  };

#ifdef CORVANECTL_APP_LINK
  if (throughApp(g)) {
    AppWatchHandlers h;
    h.snapshot = printStatus;
    h.property = [&](const std::string& name, const std::string& value) { printProperty(name, value); };
    h.log = [&](long long ms, const std::string& symbolText, const std::string& text) {
      printLog(WallTime{std::chrono::duration_cast<WallTime::duration>(std::chrono::milliseconds(ms))}, symbolText, text);
    };
    catchStopSignals();
    appWatch(h);
    return kOk;
  }
#endif
  Session s(g);
  s.connectAndRefresh(g);
  auto& link = s.link();

  std::vector<std::pair<std::string, std::string>> properties;
  for (int i = 0; i < kPropertyCount; ++i)
    if (Property(i) != Property::log && Property(i) != Property::found)
      properties.emplace_back(propertyName(Property(i)), propertyJson(link, Property(i)));
  printStatus(properties);
  const int watching = link.observe([&](Property p) {
    if (p == Property::found) return;
    if (p != Property::log) return printProperty(propertyName(p), propertyJson(link, p));
    // Only lines appended are new (a trim or a clear takes lines away).
    const LogChange& change = link.logChange();
    if (change.kind != LogChange::Kind::appended) return;
    const auto& log = link.log();
    for (std::size_t i = log.size() - std::min(change.lines, log.size()); i < log.size(); ++i)
      printLog(log[i].date, symbol(log[i].kind), log[i].text);
  });
  // Until interrupted; the link reconnects by itself, so a lost link only shows in the stream.
  while (!s.interrupted()) s.runUntil([] { return false; }, std::chrono::hours(1));
  link.unobserve(watching);  // the printers above go before the link does
  return kOk;
}

}  // namespace corvanectl
