/*
 * Tests drive an IQOSManager against a SimCentral, both on the one EventLoop held here. The
 * constructor builds the link and keeps a raw pointer to its central, so a test can change the
 * device's state directly and then watch the link react. The waiting helpers pump that loop until
 * a condition holds or a limit passes: scanAndConnect and run throw at the limit, while
 * waitForDevice returns null.
 */
#pragma once
// A link wired to the simulated device on a virtual clock.
#include <memory>

#include "EventLoop.h"
#include "IQOSManager.h"
#include "LinkHarness.h"
#include "SimCentral.h"

namespace corvane::testing {

struct SimHarness {
  explicit SimHarness(sim::SimOptions options = {}, CentralState radio = CentralState::poweredOn) {
    link = std::make_unique<IQOSManager>(LinkPorts{loop, prefs, haptics, [&](CentralDelegate& d) {
                                                     auto c =
                                                         std::make_unique<sim::SimCentral>(loop, d, options, radio);
                                                     central = c.get();
                                                     return c;
                                                   }});
    stateSeen = link->observe([this](Property p) {
      // Repeated notices of an unchanged state are dropped, so tests can compare the list with an
      // exact sequence of transitions.
      if (p == Property::state && (states.empty() || states.back() != link->state())) states.push_back(link->state());
    });
    loop.drain();  // the central's first radio report
  }

  bool runUntil(const std::function<bool()>& done, Duration limit = std::chrono::seconds(60)) {
    return loop.runUntil(done, limit);
  }
  // Being ready is not enough, since the link can still be busy with its refresh.
  bool readyAndRefreshed() const { return link->state() == ConnState::ready && !link->busy(); }

  PeripheralRef waitForDevice() {
    PeripheralRef found;
    runUntil([&] {
      for (auto& d : link->found())
        if (d.id == central->deviceId()) found = d.peripheral;
      return found != nullptr;
    });
    return found;
  }
  // The device reports its charger at this level, charging or not, and the link hears it.
  void charger(int level, bool charging = false) {
    // State must be set before the push, and the drain lets the link handle the report before the
    // test goes on.
    central->device().state.chargerLevel = level;
    central->device().state.charging = charging;
    central->pushBattery();
    loop.drain();
  }
  // Scan, pick the simulated device, connect and wait for the refresh to end.
  void scanAndConnect() {
    link->startScan();
    auto device = waitForDevice();
    if (!device) throw std::runtime_error("the simulated device was not found");
    link->connect(device);
    if (!runUntil([&] { return readyAndRefreshed(); })) throw std::runtime_error("the link did not become ready");
  }

  template <typename T>
  T run(Task<T> task, Duration limit = std::chrono::minutes(5)) {
    // The task is moved into the link, and its result is taken out only once done.
    auto out = link->launch(std::move(task));
    if (!loop.runUntil([&] { return out.done(); }, limit)) throw std::runtime_error("operation did not finish");
    return out.take();
  }

  std::vector<std::string> logTexts() const {
    std::vector<std::string> out;
    for (auto& l : link->log()) out.push_back(l.text);
    return out;
  }
  bool logged(const std::string& text) const {
    for (auto& l : link->log())
      if (l.text == text) return true;
    return false;
  }

  // Members are destroyed in reverse order: the subscription goes before the link, and the link
  // before the loop, preferences and haptics it was given.
  EventLoop loop;
  MemoryPreferences prefs;
  CountingHaptics haptics;
  sim::SimCentral* central = nullptr;
  std::unique_ptr<IQOSManager> link;
  Subscription stateSeen;
  std::vector<ConnState> states;
};

}  // namespace corvane::testing
