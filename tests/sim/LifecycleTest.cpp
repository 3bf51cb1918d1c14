/*
 * Takes a link through whole connection lifetimes against a simulated radio and device: scan,
 * connection, loss, return, switch to another device, and writes whose acknowledgement comes late.
 * A test builds a SimHarness, sets faults or options on its central, acts on the link, then moves
 * the loop's time and compares states, values and log text. The loop, the central and the link
 * share that time, so the seconds passed to advance are part of what is asserted. Faults act on
 * what happens after them, so they are set before the drop, connection or write they are meant to
 * hit.
 */
#include <gtest/gtest.h>

#include "LinkSeam.h"
#include "SimHarness.h"

using namespace corvane;
using namespace corvane::testing;
using namespace std::chrono_literals;

namespace {
// Options other than the name stay at the simulator's defaults, so the rows of a per-model test
// differ by the advertised name alone.
sim::SimOptions named(const std::string& name) {
  sim::SimOptions o;
  o.name = name;
  return o;
}
}  // namespace

// The model is expected to follow from the name; "IQOS 3 DUO" stands for a name that gives no
// known model and still has to reach ready.
TEST(Lifecycle, PowerOnScanConnectReadyAndEveryValueForEachModel) {
  struct Row {
    const char* name;
    DeviceModel model;
  };
  const Row rows[] = {{"IQOS ILUMA ONE", DeviceModel::ilumaOne},     {"IQOS ILUMA", DeviceModel::iluma},
                      {"IQOS ILUMA PRIME", DeviceModel::ilumaPrime}, {"IQOS ILUMA i ONE", DeviceModel::ilumaIOne},
                      {"IQOS ILUMA i", DeviceModel::ilumaI},         {"IQOS ILUMA i PRIME", DeviceModel::ilumaIPrime},
                      {"IQOS 3 DUO", DeviceModel::unknown}};
  for (const auto& r : rows) {
    SimHarness h(named(r.name));
    h.scanAndConnect();
    auto& l = *h.link;
    const auto& dev = h.central->device();
    // These three say which values a row must have and which must stay empty. An unknown model is
    // expected to have them all: the two OrUnknown helpers include it themselves, while the i
    // generation needs it added by hand. So the "IQOS 3 DUO" row expects holder values, FlexPuff
    // and auto-start.
    const bool holder = hasHolderOrUnknown(r.model);
    const bool iHolder = isIHolderOrUnknown(r.model);
    const bool iGen = isIGeneration(r.model) || r.model == DeviceModel::unknown;
    SCOPED_TRACE(r.name);
    // The whole list is compared, so an extra or repeated state fails too. The second idle is the
    // scan being ended by the connection, before connecting begins.
    EXPECT_EQ(h.states, (std::vector<ConnState>{ConnState::idle, ConnState::scanning, ConnState::idle,
                                                ConnState::connecting, ConnState::discovering, ConnState::ready}));
    EXPECT_EQ(l.model(), r.model);
    EXPECT_EQ(l.deviceName(), r.name);
    EXPECT_EQ(l.savedPeripheralID(), h.central->deviceId());
    EXPECT_EQ(l.modelNumber(), dev.modelNumber());
    EXPECT_EQ(l.serialNumber(), dev.state.serialNumber);
    EXPECT_EQ(l.softwareRevision(), dev.state.softwareRevision);
    // Literal text rather than a field of the simulated device, so the conversion of the answer
    // into dotted text is checked and not only that both sides agree.
    EXPECT_EQ(l.stickFirmware(), "v1.2.10.3");
    EXPECT_EQ(l.stickProduct(), dev.state.stickProduct);
    EXPECT_EQ(l.holderFirmware(), holder ? std::optional<std::string>("v2.0.4.1") : std::nullopt);
    EXPECT_EQ(l.holderProduct(), holder ? std::optional(dev.state.holderProduct) : std::nullopt);
    EXPECT_EQ(l.chargerBattery(), dev.state.chargerLevel);
    EXPECT_EQ(l.holderBattery(), holder ? std::optional(dev.state.holderLevel) : std::nullopt);
    // Doubles compared exactly: 4100 mV must arrive as the very result of 4100 / 1000.0. The same
    // millivolts are expected from both voltage accessors, so the two have to agree with each
    // other.
    EXPECT_EQ(l.chargerVoltage(), dev.state.chargerMillivolts / 1000.0);
    EXPECT_EQ(l.batteryVoltage(), dev.state.chargerMillivolts / 1000.0);
    EXPECT_EQ(l.brightnessHigh(), dev.state.brightnessHigh);
    ASSERT_TRUE(l.vibration());
    // Vibration itself is present for every row; only its charge-start member is empty when the
    // model has no holder.
    EXPECT_EQ(l.vibration()->chargeStart, holder ? dev.state.vibration.chargeStart : std::nullopt);
    EXPECT_EQ(l.flexPuff(), iHolder ? std::optional(dev.state.flexPuff) : std::nullopt);
    EXPECT_EQ(l.flexBatteryEco(), iHolder ? std::optional(dev.state.flexBatteryEco) : std::nullopt);
    EXPECT_EQ(l.pauseMode(), iHolder ? std::optional(dev.state.pauseMode) : std::nullopt);
    EXPECT_EQ(l.autoStart(), iGen ? std::optional(dev.state.autoStart) : std::nullopt);
    EXPECT_EQ(l.puffCount(), dev.state.sticks);
    EXPECT_EQ(l.daysUsed(), dev.state.daysUsed);
    EXPECT_EQ(l.timestampRaw(), dev.state.timestamp);
    for (const char* line :
         {"Bluetooth on", "Scanning… open the charger lid or press the button to wake the IQOS", "Ready",
          "Service DAEBB240-B041-11E4-9E45-0002A5D5C51B", "Service 180A", "Manufacturer: Corvane Simulator"})
      EXPECT_TRUE(h.logged(line)) << line;
    EXPECT_TRUE(h.logged(std::string("Found ") + r.name + " (-58 dBm)"));
    EXPECT_TRUE(h.logged(std::string("Connecting to ") + r.name + "…"));
    EXPECT_TRUE(h.logged("Connected. Model: " + std::string(rawValue(r.model)) + ". Discovering services…"));
    // One error line anywhere fails the row, so a value the model lacks has to stay empty without
    // a failed request being logged for it.
    for (auto& line : l.log()) EXPECT_NE(line.kind, LogLine::Kind::error) << line.text;
  }
}

// The lower-case name must pass the filter just as the upper-case ones of the other tests do.
TEST(Discovery, NameFilterNamelessDevicesAndUpdatesInPlace) {
  SimHarness h(named("iqos-abc"));
  h.link->startScan();
  h.loop.advance(5s);
  ASSERT_EQ(h.link->found().size(), 1u);  // only the family's devices; the speaker is not listed
  EXPECT_EQ(h.link->found()[0].name, "iqos-abc");
  // rfind with position 0 can match only at the start of the text, so this counts lines that begin
  // with "Found " and not those that merely contain it.
  const auto foundLines = [&] {
    auto t = h.logTexts();
    return std::count_if(t.begin(), t.end(), [](auto& s) { return s.rfind("Found ", 0) == 0; });
  };
  EXPECT_EQ(foundLines(), 1);
  h.link->setShowAllDevices(true);
  h.link->startScan();  // empties the list again and scans on
  EXPECT_TRUE(h.link->found().empty());
  h.loop.advance(5s);
  ASSERT_EQ(h.link->found().size(), 3u);
  const auto& nameless = h.link->found()[2];
  // A device that advertises no name is listed under the first eight characters of its identifier.
  EXPECT_EQ(nameless.name, nameless.id.text().substr(0, 8));
  const int rssiBefore = h.link->found()[0].rssi;
  // A baseline taken after the second scan, so that only the sightings of the next two seconds are
  // judged: they may change the signal strength but add neither a log line nor a list entry.
  const auto lines = foundLines();
  h.loop.advance(2s);  // seen again with another signal strength
  EXPECT_NE(h.link->found()[0].rssi, rssiBefore);
  EXPECT_EQ(foundLines(), lines);
  EXPECT_EQ(h.link->found().size(), 3u);
}

TEST(Discovery, ScanStopsAfterTwentySecondsCountedFromEachStart) {
  SimHarness h;
  h.link->startScan();
  h.loop.advance(15s);
  h.link->startScan();
  h.loop.advance(6s);  // 21 s after the first start: the first scan's timer no longer ends the second
  EXPECT_EQ(h.link->state(), ConnState::scanning);
  // 6 + 13.9 = 19.9 s into the second scan, so it must still run; the 0.2 s that follow take it to
  // 20.1 s, past its limit.
  h.loop.advance(13900ms);
  EXPECT_EQ(h.link->state(), ConnState::scanning);
  h.loop.advance(200ms);  // 20 s after the second start
  EXPECT_EQ(h.link->state(), ConnState::idle);
  h.loop.advance(30s);  // every earlier timer has run out
  h.link->startScan();
  // With no older timer left, a third scan gets its full time again: scanning at 19.9 s, idle at
  // 20.1 s.
  h.loop.advance(19900ms);
  EXPECT_EQ(h.link->state(), ConnState::scanning);
  h.loop.advance(200ms);
  EXPECT_EQ(h.link->state(), ConnState::idle);
}

TEST(Discovery, StartScanWithTheRadioOffDoesNothing) {
  SimHarness h({}, CentralState::poweredOff);
  h.link->startScan();
  EXPECT_EQ(h.link->state(), ConnState::bluetoothOff);
  // Neither the radio being off nor the ignored scan leaves a line, unlike a refused permission,
  // which logs one.
  EXPECT_TRUE(h.link->log().empty());
}

TEST(Reconnect, AfterALostLinkTheSavedDeviceReconnectsAndRefreshes) {
  SimHarness h;
  h.scanAndConnect();
  // Cleared so that the list below holds the reconnection alone. It has no scanning in it: the
  // saved device is connected to directly.
  h.states.clear();
  h.central->dropLink();
  h.loop.drain();
  // Checked before the loop runs on to the refresh, which fills the battery level again; in
  // between, the old level must not be shown.
  EXPECT_FALSE(h.link->chargerBattery());
  EXPECT_TRUE(h.logged("Disconnected: The connection has timed out unexpectedly."));
  EXPECT_TRUE(h.logged("Waiting for saved device IQOS ILUMA i PRIME…"));
  ASSERT_TRUE(h.runUntil([&] { return h.readyAndRefreshed(); }));
  EXPECT_EQ(h.states,
            (std::vector<ConnState>{ConnState::idle, ConnState::connecting, ConnState::discovering, ConnState::ready}));
  EXPECT_TRUE(h.link->chargerBattery());
}

TEST(Reconnect, FailedConnectionsAreRetriedAtOnce) {
  SimHarness h;
  h.scanAndConnect();
  // Set before the drop because the reconnection starts by itself. Three attempts fail, each with
  // its own log line, and the fourth gets through; the count of exactly 3 below depends on that.
  h.central->faults.failConnections = 3;
  h.central->dropLink();
  h.loop.drain();
  ASSERT_TRUE(h.runUntil([&] { return h.readyAndRefreshed(); }));
  auto texts = h.logTexts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Connect failed: Connection failed (simulated)."), 3);
}

TEST(Reconnect, AtRadioOnWhenAllowed) {
  SimHarness h;
  h.scanAndConnect();
  h.central->setRadio(CentralState::poweredOff);
  h.loop.drain();
  EXPECT_EQ(h.link->state(), ConnState::bluetoothOff);
  EXPECT_FALSE(h.link->flexPuff());
  h.central->setRadio(CentralState::poweredOn);
  ASSERT_TRUE(h.runUntil([&] { return h.readyAndRefreshed(); }));
  EXPECT_TRUE(h.link->flexPuff());
}

TEST(Reconnect, NeverWhenSwitchedOffButTheDeviceIsStillSaved) {
  SimHarness h;
  // Switched off before connecting, to show that the device is saved regardless. The two occasions
  // for a reconnection, a lost link and the radio coming on, are then tried in turn with 30 s
  // each.
  h.link->setAutoReconnect(false);
  h.scanAndConnect();
  EXPECT_EQ(h.link->savedPeripheralID(), h.central->deviceId());
  h.central->dropLink();
  h.loop.advance(30s);
  EXPECT_EQ(h.link->state(), ConnState::idle);
  h.central->setRadio(CentralState::poweredOff);
  h.central->setRadio(CentralState::poweredOn);
  h.loop.advance(30s);
  EXPECT_EQ(h.link->state(), ConnState::idle);
}

TEST(Reconnect, PendingUntilTheDeviceComesIntoRange) {
  SimHarness h;
  h.scanAndConnect();
  h.central->faults.outOfRange = true;
  h.central->dropLink();
  // A pending connection has no time limit of its own: after ten minutes the link is still
  // connecting, neither idle nor scanning.
  h.loop.advance(10min);
  EXPECT_EQ(h.link->state(), ConnState::connecting);
  // setInRange also completes the connection that is waiting, which clearing the outOfRange fault
  // alone does not do.
  h.central->setInRange(true);
  EXPECT_TRUE(h.runUntil([&] { return h.readyAndRefreshed(); }));
}

TEST(UserActions, DisconnectKeepsTheSavedDeviceForgetDropsIt) {
  SimHarness h;
  h.scanAndConnect();
  h.link->disconnect();
  h.loop.advance(5s);
  EXPECT_EQ(h.link->state(), ConnState::idle);
  EXPECT_EQ(h.link->savedPeripheralID(), h.central->deviceId());
  EXPECT_EQ(h.link->deviceName(), "IQOS ILUMA i PRIME");
  // Nothing reconnects by itself after the user disconnected, not even a radio cycle.
  h.central->setRadio(CentralState::poweredOff);
  h.central->setRadio(CentralState::poweredOn);
  h.loop.advance(5s);
  EXPECT_EQ(h.link->state(), ConnState::idle);

  h.scanAndConnect();
  // The name and the saved identifier are gone as soon as forget returns, before the loop runs;
  // the disconnection itself may take longer.
  h.link->forget();
  EXPECT_FALSE(h.link->deviceName());
  EXPECT_FALSE(h.link->savedPeripheralID());
  h.loop.advance(5s);
  EXPECT_EQ(h.link->state(), ConnState::idle);
}

TEST(UserActions, ConnectDuringAScanStopsItFirst) {
  SimHarness h;
  h.link->startScan();
  auto device = h.waitForDevice();
  h.states.clear();
  h.link->connect(device);
  // No loop step lies between connect and this check, so both transitions have to happen inside
  // the call itself.
  EXPECT_EQ(h.states, (std::vector<ConnState>{ConnState::idle, ConnState::connecting}));
}

TEST(Radio, PermissionRefusedThenGranted) {
  SimHarness h({}, CentralState::unauthorized);
  EXPECT_EQ(h.link->state(), ConnState::bluetoothOff);
  EXPECT_EQ(h.logTexts(), std::vector<std::string>{"Bluetooth permission denied. Turn it on in Settings › Corvane."});
  h.central->setRadio(CentralState::poweredOn);
  h.loop.drain();
  EXPECT_EQ(h.link->state(), ConnState::idle);
  EXPECT_TRUE(h.logged("Bluetooth on"));
}

TEST(Discovering, MissingVendorServiceLeavesTheLinkDiscovering) {
  sim::SimOptions o;
  o.hasCoreService = false;
  SimHarness h(o);
  // Scanned and connected by hand, followed by a fixed wait, because this link never becomes
  // ready.
  h.link->startScan();
  h.link->connect(h.waitForDevice());
  h.loop.advance(10s);
  EXPECT_EQ(h.link->state(), ConnState::discovering);
  EXPECT_TRUE(h.logged("IQOS core service not found — is this an ILUMA?"));
  EXPECT_FALSE(h.link->stickFirmware());
}

TEST(Discovering, NotificationFailureIsLoggedAndTheLinkStaysDiscovering) {
  SimHarness h;
  // Must be in place before the connection, since notifications are asked for while the link is
  // discovering.
  h.central->faults.refuseNotify = true;
  h.link->startScan();
  h.link->connect(h.waitForDevice());
  h.loop.advance(10s);
  EXPECT_EQ(h.link->state(), ConnState::discovering);
  EXPECT_TRUE(h.logged("Notify E16C6E20-B041-11E4-A4C3-0002A5D5C51B: Notifications are not permitted."));
}

TEST(Discovering, BatteryThatCannotNotifyIsStillReadOnce) {
  sim::SimOptions o;
  o.batteryNotifies = false;
  SimHarness h(o);
  h.scanAndConnect();
  EXPECT_TRUE(h.link->chargerBattery());
  h.central->device().state.chargerLevel = 12;
  h.central->pushBattery();  // not notifying: nothing arrives
  // 12 serves as a marker only as long as the simulated charger starts at another level.
  EXPECT_NE(h.link->chargerBattery(), 12);
}

TEST(Battery, NotificationsFollowChargingAndTheRefreshReadsAgain) {
  SimHarness h;
  h.scanAndConnect();
  // Dereferenced without a check: scanAndConnect has to leave the battery already read.
  const int before = *h.link->chargerBattery();
  h.central->device().state.charging = true;
  h.loop.advance(61s);
  EXPECT_EQ(h.link->chargerBattery(), before + 2);
  h.central->device().useStick();
  h.run(h.link->refresh());
  // The count depends on the simulator's starting number of sticks, so changing that default
  // changes this figure too.
  EXPECT_EQ(h.link->puffCount(), 1235);
}

// Connecting to another device while the saved one is awaited ends that wait: the link talks to
// and hears only the device it connected last.
TEST(UserActions, ConnectingElsewhereWhileWaitingEndsTheWait) {
  sim::SimOptions options;
  options.alsoNearby = {"IQOS ILUMA ONE"};
  SimHarness h(options);
  h.scanAndConnect();
  // Keeps the reconnection that follows the drop pending, so the link is still waiting for the
  // first device when another is picked.
  h.central->faults.outOfRange = true;
  h.central->dropLink();
  ASSERT_TRUE(h.runUntil([&] { return h.link->state() == ConnState::connecting; }));
  h.central->faults.outOfRange = false;  // back, but its pending connection is left to the link

  h.link->startScan();
  PeripheralRef other;
  // The condition fills `other` as it searches; the result of the wait is not used because the
  // assertion on `other` covers a device that was never found.
  h.runUntil([&] {
    for (auto& d : h.link->found())
      if (d.name == "IQOS ILUMA ONE") other = d.peripheral;
    return other != nullptr;
  });
  ASSERT_TRUE(other);
  h.link->connect(other);
  ASSERT_TRUE(h.runUntil([&] { return h.readyAndRefreshed(); }));
  h.central->setInRange(true);  // would complete the first device's connection, were it still pending
  h.loop.advance(5s);
  // connected() speaks of the first device only: it is false here while the link is ready with the
  // other one.
  EXPECT_FALSE(h.central->connected()) << "the awaited device was not let go";
  EXPECT_EQ(h.link->model(), DeviceModel::ilumaOne);
  EXPECT_EQ(h.link->state(), ConnState::ready);
  EXPECT_TRUE(h.run(h.link->change(Setting::locked, true)).ok()) << "writes go to the device the link hears";
}

namespace {

// The ILUMA ONE nearby beside the simulated device, as the scan found it.
PeripheralRef otherDevice(SimHarness& h) {
  for (auto& d : h.link->found())
    if (d.name == "IQOS ILUMA ONE") return d.peripheral;
  // Null when the scan has not listed it, which the callers assert on before connecting.
  return nullptr;
}

// Connects to `other` while it answers nothing, and expects none of the first device's values.
void expectNoneOfTheFirstOnesValuesOn(SimHarness& h, const PeripheralRef& other) {
  // Both are needed: some values come as answers to frames and others from reading
  // characteristics, and either path would bring in the new device's own values. They stay set
  // when this returns.
  h.central->faults.silent = h.central->faults.unreadable = true;
  h.link->connect(other);
  // Waits for the state alone, since a refresh cannot complete with a device that answers nothing.
  // A failed assertion here leaves only this function, not the test that called it.
  ASSERT_TRUE(h.runUntil([&] { return h.link->state() == ConnState::ready; }));
  EXPECT_FALSE(h.link->puffCount());
  EXPECT_FALSE(h.link->daysUsed());
  EXPECT_FALSE(h.link->modelNumber());
  EXPECT_FALSE(h.link->serialNumber());
  EXPECT_FALSE(h.link->softwareRevision());
  EXPECT_FALSE(h.link->stickFirmware());
  EXPECT_FALSE(h.link->holderFirmware());
  EXPECT_FALSE(h.link->stickProduct());
  EXPECT_FALSE(h.link->timestampRaw());
  EXPECT_TRUE(h.link->counters().empty());
}

}  // namespace

// A device's values are its own: connecting to another shows none of them (its model number, its
// firmware, its sticks) while the new one has not answered; going back to the same device keeps
// them on screen until it does.
TEST(UserActions, AnotherDeviceShowsNoneOfTheFirstOnesValues) {
  sim::SimOptions options;
  options.alsoNearby = {"IQOS ILUMA ONE"};
  SimHarness h(options);
  h.scanAndConnect();
  ASSERT_TRUE(h.link->puffCount() && h.link->modelNumber() && h.link->holderFirmware());
  PeripheralRef first;
  for (auto& d : h.link->found())
    if (d.id == h.central->deviceId()) first = d.peripheral;
  h.link->disconnect();
  // Lets the disconnection finish before the same device is connected again.
  h.loop.drain();

  h.link->connect(first);
  // The loop has not run since connect, so these can only be the values kept from before, not
  // newly read ones.
  EXPECT_TRUE(h.link->puffCount() && h.link->modelNumber()) << "the same device's values went while reconnecting";
  ASSERT_TRUE(h.runUntil([&] { return h.readyAndRefreshed(); }));
  h.link->disconnect();
  h.loop.drain();

  const PeripheralRef other = otherDevice(h);
  ASSERT_TRUE(other);
  expectNoneOfTheFirstOnesValuesOn(h, other);
}

// Picking another device that cannot be reached brings the saved one back by itself; picking the
// other again still forgets the saved one's values.
TEST(UserActions, AfterTheSavedDeviceCameBackByItselfAnotherShowsNoneOfItsValues) {
  sim::SimOptions options;
  options.alsoNearby = {"IQOS ILUMA ONE"};
  SimHarness h(options);
  h.scanAndConnect();
  const PeripheralRef other = otherDevice(h);
  ASSERT_TRUE(other);
  // Makes the first pick of the other device fail, after which the link returns to the saved one
  // without being told to.
  h.central->faults.failConnections = 1;
  h.link->connect(other);
  // The model is part of the condition so that the wait ends on the saved device and not on the
  // one just picked.
  ASSERT_TRUE(h.runUntil([&] { return h.readyAndRefreshed() && h.link->model() != DeviceModel::ilumaOne; }));
  ASSERT_TRUE(h.link->puffCount() && h.link->modelNumber()) << "the saved device came back with its values";
  // The same device is picked twice in a row here. Comparing a pick with the previous pick would
  // find no change and keep the values; what counts is whose values are held.
  expectNoneOfTheFirstOnesValuesOn(h, other);
}

// The find-device stop goes with the link: after a disconnection it writes nothing and logs
// no error.
TEST(UserActions, TheAutomaticVibrationStopEndsWithTheLink) {
  SimHarness h;
  h.scanAndConnect();
  h.link->spawn(h.link->startVibration(3));
  ASSERT_TRUE(h.runUntil([&] { return h.link->vibrating(); }));
  // Keeps the saved device from coming back during the 10 s, so a stop that outlived the link
  // would have no device to write to.
  h.central->faults.outOfRange = true;
  h.central->dropLink();
  h.loop.advance(10s);
  for (const auto& text : h.logTexts()) EXPECT_EQ(text.find("vibrate stop"), std::string::npos) << text;
}

// An acknowledgement that comes after its write was given up belongs to that write: the next
// write still waits for its own, and the give-up is logged.
TEST(Writes, ALateAcknowledgementCompletesNoOtherWrite) {
  SimHarness h;
  h.scanAndConnect();
  h.central->faults.ackDelay = 6s;  // past the 5 s limit
  const auto t0 = h.loop.now();
  // The raw write goes through the seam, without the operation that normally surrounds it, so its
  // own result and timing can be measured.
  auto first = LinkSeam::rawWrite(*h.link, frames::vibrateStopFrame());
  EXPECT_EQ(h.run(std::move(first)), Error::timeout());
  EXPECT_GE(h.loop.now() - t0, IQOSManager::kWriteAcknowledgementLimit);
  EXPECT_TRUE(h.logged("No acknowledgement for " + hexString(frames::vibrateStopFrame())));
  // Below the 5 s limit, so the second write can succeed. Counted from the first write, that one
  // is given up at 5 s and its acknowledgement comes at 6 s, about 1 s into the second write,
  // whose own is due at about 8 s.
  h.central->faults.ackDelay = 3s;  // the second write's own acknowledgement comes 3 s after it
  const auto t1 = h.loop.now();
  EXPECT_TRUE(h.run(LinkSeam::rawWrite(*h.link, frames::vibrateStopFrame())).ok());
  // Ending after about 1 s would mean the stray acknowledgement was taken. Both writes carry the
  // same frame, so its bytes cannot tell them apart.
  EXPECT_GE(h.loop.now() - t1, 3s) << "completed by the first write's late acknowledgement";
}
