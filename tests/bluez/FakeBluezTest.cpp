// The link on the Qt Bluetooth central, through Qt's BlueZ D-Bus backend, against the fake BlueZ
// that serves the simulated device. Run under scripts/with-fake-bluez (ctest does so); each test
// starts from a reset fake: adapter present and powered, device in range, nothing known yet.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QTimer>
#include <fstream>
#include <memory>
#include <string>

#include "CentralThread.h"
#include "Haptics.h"
#include "IQOSManager.h"
#include "LinkHarness.h"
#include "LinkSeam.h"
#include "Preferences.h"
#include "QtScheduler.h"
#include "SimDevice.h"

using namespace corvane;
using namespace std::chrono_literals;

namespace {

const char* const kDeviceName = "IQOS ILUMA i PRIME";  // what scripts/with-fake-bluez serves by default
const QBluetoothAddress kDeviceAddress(QStringLiteral("C0:A7:E0:00:00:01"));

// The fake's control interface.
QVariantMap control(const QString& method, const QVariantList& args = {}) {
  QDBusInterface fake(QStringLiteral("org.bluez"), QStringLiteral("/org/corvane/fake"),
                      QStringLiteral("org.corvane.FakeBluez1"), QDBusConnection::systemBus());
  QDBusMessage reply = fake.callWithArgumentList(QDBus::Block, method, args);
  if (reply.type() == QDBusMessage::ErrorMessage) {
    ADD_FAILURE() << "fake BlueZ " << method.toStdString() << ": " << reply.errorMessage().toStdString();
    return {};
  }
  return reply.arguments().isEmpty() ? QVariantMap{} : qdbus_cast<QVariantMap>(reply.arguments().first());
}

Uuid deviceId() { return QtCentral::identifierForAddress(kDeviceAddress); }

int openFiles() {
  return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System).size());
}

long residentKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

class FakeBluez : public ::testing::Test {
 protected:
  void SetUp() override { control(QStringLiteral("Reset")); }
  void TearDown() override {
    link.reset();  // the central, its peripherals and every timer go with it
    pump(50);
  }

  void start() {
    link = std::make_unique<IQOSManager>(LinkPorts{scheduler, prefs, haptics, [this](CentralDelegate& d) {
                                                     // As the app and the tool run it: on its own thread.
                                                     auto c = std::make_unique<CentralThread>(d);
                                                     central = c.get();
                                                     return c;
                                                   }});
    stateSeen = link->observe([this](Property p) {
      if (p == Property::state) states.push_back(link->state());
    });
    // The radio is known once BlueZ has listed its objects, which takes a turn of the loop.
    ASSERT_TRUE(runUntil([&] { return central->state() != CentralState::unknown; }));
  }

  // Runs an event loop until `done` holds or the limit passes (a running loop, as in the app:
  // deferred deletions happen only there).
  bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 15s) {
    if (done()) return true;
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer tick;  // looks at the condition even when nothing happens
    bool held = false;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
      held = done();
      if (held || clock.elapsed() >= limit.count()) loop.quit();
    });
    tick.start(5);
    loop.exec();
    return held;
  }
  void pump(int ms) {
    runUntil([] { return false; }, std::chrono::milliseconds(ms));
  }

  bool readyAndRefreshed() const { return link->state() == ConnState::ready && !link->busy(); }

  PeripheralRef scanForDevice() {
    link->startScan();
    PeripheralRef device;
    runUntil([&] {
      for (const auto& d : link->found())
        if (d.id == deviceId()) device = d.peripheral;
      return device != nullptr;
    });
    return device;
  }

  void connectAndRefresh() {
    auto device = scanForDevice();
    ASSERT_TRUE(device) << "the fake device was not found";
    link->connect(device);
    ASSERT_TRUE(runUntil([&] { return readyAndRefreshed(); })) << "not ready; state " << int(link->state());
  }

  template <typename T>
  T await(Task<T> task) {
    auto out = link->launch(std::move(task));
    EXPECT_TRUE(runUntil([&] { return out.done(); })) << "the operation did not finish";
    return out.done() ? out.take() : T{};
  }

  bool logged(const std::string& prefix) const {
    for (const auto& l : link->log())
      if (l.text.rfind(prefix, 0) == 0) return true;
    return false;
  }

  QtScheduler scheduler;
  MemoryPreferences prefs;
  NoHaptics haptics;
  CentralThread* central = nullptr;
  std::vector<ConnState> states;
  std::unique_ptr<IQOSManager> link;
  Subscription stateSeen;
};

TEST_F(FakeBluez, ScanListsTheDeviceWithItsSignalAndFollowsItsChanges) {
  start();
  ASSERT_TRUE(runUntil([&] { return central->state() == CentralState::poweredOn; }));
  link->setShowAllDevices(true);
  ASSERT_TRUE(scanForDevice());
  std::set<int> rssis;
  ASSERT_TRUE(runUntil([&] {
    for (const auto& d : link->found())
      if (d.id == deviceId()) rssis.insert(d.rssi);
    return rssis.size() >= 2;
  })) << "the signal strength was never updated";
  for (int rssi : rssis) EXPECT_NEAR(rssi, -58, 3);
  const auto& found = link->found();
  auto it = std::find_if(found.begin(), found.end(), [](const FoundDevice& d) { return d.id == deviceId(); });
  ASSERT_NE(it, found.end());
  EXPECT_EQ(it->name, kDeviceName);
  EXPECT_TRUE(std::any_of(found.begin(), found.end(), [](const FoundDevice& d) { return d.name == "Kitchen Speaker"; }))
      << "with every device shown, the neighbour is listed too";
  link->stopScan();
  EXPECT_TRUE(runUntil([] { return !control(QStringLiteral("Status"))[QStringLiteral("Discovering")].toBool(); }));
}

TEST_F(FakeBluez, ConnectsDiscoversAndReadsWhatTheSimulatedDeviceHolds) {
  start();
  connectAndRefresh();
  const sim::SimDevice device(kDeviceName);
  const auto& s = device.state;
  EXPECT_EQ(link->deviceName(), kDeviceName);
  EXPECT_EQ(link->model(), DeviceModel::ilumaIPrime);
  EXPECT_EQ(link->modelNumber(), device.modelNumber());
  EXPECT_EQ(link->serialNumber(), s.serialNumber);
  EXPECT_EQ(link->softwareRevision(), s.softwareRevision);
  EXPECT_EQ(link->stickProduct(), s.stickProduct);
  EXPECT_EQ(link->holderProduct(), s.holderProduct);
  EXPECT_EQ(link->stickFirmware(), "v1.2.10.3");
  EXPECT_EQ(link->chargerBattery(), s.chargerLevel);
  EXPECT_EQ(link->holderBattery(), s.holderLevel);
  EXPECT_EQ(link->lastBatteryFrame(), device.batteryFrame());
  EXPECT_EQ(link->puffCount(), s.sticks);
  EXPECT_EQ(link->daysUsed(), s.daysUsed);
  EXPECT_EQ(link->brightnessHigh(), s.brightnessHigh);
  EXPECT_EQ(link->vibration(), s.vibration);
  EXPECT_EQ(link->flexPuff(), s.flexPuff);
  EXPECT_EQ(link->flexBatteryEco(), s.flexBatteryEco);
  EXPECT_EQ(link->pauseMode(), s.pauseMode);
  EXPECT_EQ(link->autoStart(), s.autoStart);
  EXPECT_EQ(link->savedPeripheralID(), deviceId());
  EXPECT_FALSE(logged("Error"));

  // A battery value the device sends by itself arrives once, as a notification.
  auto received = [&, before = link->log().size()] {
    int n = 0;
    for (std::size_t i = before; i < link->log().size(); ++i) n += link->log()[i].kind == LogLine::Kind::rx;
    return n;
  };
  control(QStringLiteral("PushBattery"));
  ASSERT_TRUE(runUntil([&] { return received() > 0; }));
  pump(300);
  EXPECT_EQ(received(), 1);
  EXPECT_EQ(link->lastBatteryFrame(), device.batteryFrame());
}

TEST_F(FakeBluez, EverySetterReachesTheDeviceAndStaysAfterReconnecting) {
  start();
  connectAndRefresh();
  EXPECT_EQ(await(link->change(Setting::brightness, false)), ok);
  EXPECT_EQ(await(link->change(Setting::flexPuff, false)), ok);
  EXPECT_EQ(await(link->change(Setting::flexBattery, true)), ok);
  EXPECT_EQ(await(link->change(Setting::pauseMode, true)), ok);
  EXPECT_EQ(await(link->change(Setting::autoStart, false)), ok);
  const VibrationSettings vibration{false, true, false, true, false};
  EXPECT_EQ(await(link->setVibration(vibration)), ok);
  EXPECT_EQ(await(link->change(Setting::locked, true)), ok);
  EXPECT_EQ(link->brightnessHigh(), false);
  EXPECT_EQ(link->locked(), true);

  link->disconnect();
  ASSERT_TRUE(runUntil([&] { return link->state() == ConnState::idle; }));
  connectAndRefresh();
  EXPECT_EQ(link->brightnessHigh(), false);
  EXPECT_EQ(link->flexPuff(), false);
  EXPECT_EQ(link->flexBatteryEco(), true);
  EXPECT_EQ(link->pauseMode(), true);
  EXPECT_EQ(link->autoStart(), false);
  EXPECT_EQ(link->vibration(), vibration);
}

TEST_F(FakeBluez, ALinkDroppedMidRefreshFailsTheWaiterAndTheSavedDeviceComesBack) {
  start();
  auto device = scanForDevice();
  ASSERT_TRUE(device);
  link->connect(device);
  ASSERT_TRUE(runUntil([&] { return link->state() == ConnState::ready && link->busy() && link->requestPending(); }));
  control(QStringLiteral("DropLink"));
  ASSERT_TRUE(runUntil([&] { return link->state() != ConnState::ready; }));
  EXPECT_TRUE(logged("Disconnected"));
  // Nobody asked for the disconnection: the link goes back to the saved device by itself.
  ASSERT_TRUE(runUntil([&] { return readyAndRefreshed(); }, 30s));
  EXPECT_EQ(link->chargerBattery(), 78);

  // A request waiting for its answer when the link goes fails with "Disconnected".
  auto pending = link->launch(LinkSeam::request(*link, requests::stickFirmware(), std::chrono::seconds(5)));
  ASSERT_TRUE(runUntil([&] { return link->requestPending(); }));
  control(QStringLiteral("DropLink"));
  ASSERT_TRUE(runUntil([&] { return pending.done(); }));
  const Result<Bytes> out = pending.take();
  ASSERT_FALSE(out.ok());
  EXPECT_EQ(out.error().code, Error::Code::disconnected);
  EXPECT_EQ(out.error().description, "Disconnected");
  EXPECT_TRUE(runUntil([&] { return readyAndRefreshed(); }, 30s));
}

TEST_F(FakeBluez, AdapterPoweredOffAndOnAgain) {
  start();
  connectAndRefresh();
  control(QStringLiteral("SetPowered"), {false});
  ASSERT_TRUE(runUntil([&] { return link->state() == ConnState::bluetoothOff; }))
      << "state " << int(link->state()) << ", radio " << int(central->state());
  EXPECT_EQ(central->state(), CentralState::poweredOff);
  EXPECT_FALSE(link->busy());
  pump(300);
  EXPECT_EQ(link->state(), ConnState::bluetoothOff);

  control(QStringLiteral("SetPowered"), {true});
  EXPECT_TRUE(runUntil([&] { return readyAndRefreshed(); }, 30s)) << "the saved device did not reconnect";
}

TEST_F(FakeBluez, NoAdapterAtAll) {
  control(QStringLiteral("SetAdapterPresent"), {false});
  start();
  pump(200);
  EXPECT_EQ(central->state(), CentralState::unsupported);
  EXPECT_EQ(link->state(), ConnState::bluetoothOff);
  link->startScan();
  pump(200);
  EXPECT_TRUE(link->found().empty());
}

TEST_F(FakeBluez, ASavedDeviceOutOfRangeIsConnectedWhenItAppears) {
  // BlueZ has never heard the device and it is not in range: the connection stays pending.
  control(QStringLiteral("SetInRange"), {false});
  prefs.setValue(prefkeys::savedPeripheralID, deviceId().text());
  start();
  ASSERT_TRUE(runUntil([&] { return link->state() == ConnState::connecting; }));
  pump(2500);
  EXPECT_EQ(link->state(), ConnState::connecting);
  EXPECT_TRUE(control(QStringLiteral("Status"))[QStringLiteral("Discovering")].toBool())
      << "the central listens for the device it waits for";

  control(QStringLiteral("SetInRange"), {true});
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(runUntil([&] { return readyAndRefreshed(); }, 20s));
  // Tells "at once" from "at the next retry", which the back-off puts 21 s away: a bound four times
  // under that, so load can only stretch the answer, not reach the retry.
  EXPECT_LT(clock.elapsed(), 5000) << "heard again, the device is connected at once, not at the next retry";
  EXPECT_EQ(link->deviceName(), kDeviceName);
  EXPECT_TRUE(runUntil([] { return !control(QStringLiteral("Status"))[QStringLiteral("Discovering")].toBool(); }))
      << "listening stops once connected";
}

TEST_F(FakeBluez, AKnownDeviceOutOfRangeStaysPendingThroughFailedAttempts) {
  start();
  connectAndRefresh();
  link->disconnect();
  ASSERT_TRUE(runUntil([&] { return link->state() == ConnState::idle; }));
  // BlueZ knows the device now; each connection attempt runs until BlueZ gives up on it.
  control(QStringLiteral("SetInRange"), {false});
  link->connect(link->knownPeripheral(deviceId()));
  pump(6500);  // past the first failed attempt
  EXPECT_EQ(link->state(), ConnState::connecting);
  control(QStringLiteral("SetInRange"), {true});
  EXPECT_TRUE(runUntil([&] { return readyAndRefreshed(); }, 20s));
}

// Everyday events on a connected link, as a table: what the event does, what the link must
// show meanwhile, and the time from the cause's end to ready again. Each row starts connected and
// refreshed, with the device saved.
struct Event {
  const char* name;
  std::function<void()> cause;  // the event
  ConnState meanwhile;          // where the link waits
  const char* logLine;          // a line that must be logged meanwhile (prefix), or nullptr
  int waitMs;                   // how long the cause lasts (past the first failed attempt where it matters)
  std::function<void()> cure;   // the end of it: from here the time to ready is counted
};

TEST_F(FakeBluez, EverydayEventsEndWithTheLinkReadyAgainSoon) {
  const std::vector<Event> events = {
      {"device away and back", [] { control(QStringLiteral("SetInRange"), {false}); }, ConnState::connecting,
       "Disconnected", 6500, [] { control(QStringLiteral("SetInRange"), {true}); }},
      {"radio off and on", [] { control(QStringLiteral("SetPowered"), {false}); }, ConnState::bluetoothOff, nullptr,
       1500, [] { control(QStringLiteral("SetPowered"), {true}); }},
      {"adapter out and in", [] { control(QStringLiteral("SetAdapterPresent"), {false}); }, ConnState::bluetoothOff,
       nullptr, 1500, [] { control(QStringLiteral("SetAdapterPresent"), {true}); }},
      {"bluetoothd restart", [] { control(QStringLiteral("RestartDaemon"), {1000u}); }, ConnState::bluetoothOff,
       nullptr, 500, [] {}},
      {"refused, then accepted",
       [] {
         control(QStringLiteral("SetRefuse"), {true});
         control(QStringLiteral("DropLink"));
       },
       ConnState::connecting, "Connect failed: ", 2500, [] { control(QStringLiteral("SetRefuse"), {false}); }},
  };
  start();
  connectAndRefresh();
  for (const auto& e : events) {
    SCOPED_TRACE(e.name);
    states.clear();
    const std::size_t logBefore = link->log().size();
    e.cause();
    pump(e.waitMs);
    EXPECT_TRUE(runUntil(
        [&] {
          return link->state() == e.meanwhile ||
                 (e.meanwhile == ConnState::connecting && link->state() == ConnState::idle);
        },
        10s))
        << "state " << int(link->state());
    if (e.logLine) {
      EXPECT_TRUE(logged(e.logLine)) << "no \"" << e.logLine << "\" line";
    }
    if (e.meanwhile == ConnState::bluetoothOff) {
      // The radio's state alone: no disconnection line, and no attempt while it is off.
      for (std::size_t i = logBefore; i < link->log().size(); ++i)
        ADD_FAILURE() << "unexpected line: " << link->log()[i].text;
      for (auto st : states) EXPECT_NE(st, ConnState::connecting) << "a connection was attempted with the radio off";
    }
    QElapsedTimer clock;
    clock.start();
    e.cure();
    ASSERT_TRUE(runUntil([&] { return link->state() == ConnState::ready; }, 40s)) << "not ready again";
    const qint64 toReady = clock.elapsed();
    ASSERT_TRUE(runUntil([&] { return readyAndRefreshed(); }, 20s));
    std::printf("%-24s ready %5lld ms after the cause ended, refreshed %5lld ms\n", e.name, toReady,
                static_cast<long long>(clock.elapsed()));
    // Before: the back-off timer made the device wait up to 21 s after it was back. The bound tells
    // that wait apart (half of it), not a speed: load stretches a right answer far less.
    EXPECT_LT(toReady, 10000);
  }
}

// A scan lists what is heard now: a device BlueZ remembers but cannot hear is not "found".
TEST_F(FakeBluez, AScanListsOnlyDevicesHeardNow) {
  start();
  ASSERT_TRUE(scanForDevice());
  link->stopScan();
  pump(300);
  control(QStringLiteral("SetInRange"), {false});
  link->startScan();
  pump(3500);  // three advertising rounds
  for (const auto& d : link->found()) EXPECT_NE(d.id, deviceId()) << "remembered, not heard: " << d.name;
  ASSERT_FALSE(link->log().empty());
  bool scanningSeen = false;
  for (const auto& l : link->log()) {
    if (l.text.rfind("Scanning", 0) == 0) scanningSeen = true;
    if (l.text.rfind("Found ", 0) == 0) {
      EXPECT_TRUE(scanningSeen) << "reported before the scan began: " << l.text;
    }
  }
}

// 200 connect–refresh–disconnect cycles: open files, timers, tasks and memory stay flat.
TEST_F(FakeBluez, SoakOfConnectRefreshDisconnectCycles) {
  const int cycles =
      qEnvironmentVariableIsSet("CORVANE_BLUEZ_CYCLES") ? qEnvironmentVariableIntValue("CORVANE_BLUEZ_CYCLES") : 200;
  start();
  auto device = scanForDevice();
  ASSERT_TRUE(device);
  link->stopScan();
  int filesAfterWarmUp = 0;
  long memoryAfterWarmUp = 0;
  std::size_t timersAfterWarmUp = 0;
  const int warmUp = std::min(10, cycles / 2);
  // Time-outs armed during a cycle (an acknowledgement limit lasts 5 s) end by themselves:
  // measure once they have.
  auto settle = [&] {
    pump(int(std::chrono::duration_cast<std::chrono::milliseconds>(IQOSManager::kWriteAcknowledgementLimit).count()) +
         500);
  };
  for (int i = 0; i < cycles; ++i) {
    link->connect(device);
    ASSERT_TRUE(runUntil([&] { return readyAndRefreshed(); })) << "cycle " << i;
    link->disconnect();
    ASSERT_TRUE(runUntil([&] { return link->state() == ConnState::idle; })) << "cycle " << i;
    pump(20);
    if (i + 1 == warmUp) {
      settle();
      filesAfterWarmUp = openFiles();
      memoryAfterWarmUp = residentKiB();
      timersAfterWarmUp = scheduler.activeTimers();
    }
  }
  settle();
  const int files = openFiles();
  const long memory = residentKiB();
  std::printf("soak: %d cycles; open files %d -> %d; timers %zu -> %zu; resident %ld -> %ld KiB\n", cycles,
              filesAfterWarmUp, files, timersAfterWarmUp, scheduler.activeTimers(), memoryAfterWarmUp, memory);
  EXPECT_LE(files, filesAfterWarmUp);
  EXPECT_LE(scheduler.activeTimers(), timersAfterWarmUp);
  EXPECT_EQ(link->runningTasks(), 0u);
  EXPECT_LT(memory - memoryAfterWarmUp, 2048) << "memory grew by more than 2 MiB";
  EXPECT_EQ(control(QStringLiteral("Status"))[QStringLiteral("Connections")].toInt(), cycles);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Qt Bluetooth names its backend on every connection attempt; CORVANE_QT_DEBUG=1 shows it all.
  if (!qEnvironmentVariableIsSet("CORVANE_QT_DEBUG"))
    QLoggingCategory::setFilterRules(QStringLiteral("qt.bluetooth*=false"));
  ::testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("DBUS_SYSTEM_BUS_ADDRESS")) {
    std::fprintf(stderr, "run under scripts/with-fake-bluez\n");
    return 2;
  }
  return RUN_ALL_TESTS();
}
