#pragma once
// One link on a virtual clock with a scripted central, and the steps that take it to ready.
#include <memory>
#include <stdexcept>

#include "EventLoop.h"
#include "IQOSManager.h"
#include "ScriptedCentral.h"
#include "SimDevice.h"

namespace corvane::testing {

class CountingHaptics final : public Haptics {
 public:
  void lightTap() override { ++taps; }
  int taps = 0;
};

struct LinkHarness {
  explicit LinkHarness(std::string name = "IQOS ILUMA i PRIME",
                       std::uint8_t commandProps = props::write | props::notify)
      : device(std::make_shared<ScriptedPeripheral>(loop, name, commandProps)), sim(name) {
    link = std::make_unique<IQOSManager>(LinkPorts{loop, prefs, haptics, [this](CentralDelegate&) {
                                                     auto c = std::make_unique<ScriptedCentral>();
                                                     central = c.get();
                                                     return c;
                                                   }});
    central->known.push_back(device);
  }

  void powerOn() {
    central->radio = CentralState::poweredOn;
    link->centralDidUpdateState();
  }

  // Connects and sets up the link up to the moment notifications are confirmed. With
  // `answering`, the simulated device answers every frame; otherwise nothing answers.
  void connectToDiscovering() {
    if (central->radio != CentralState::poweredOn) powerOn();
    link->connect(device);
    link->didConnect(device);
    link->didDiscoverServices(device, std::nullopt);
    for (auto& s : device->profile) link->didDiscoverCharacteristics(device, s, std::nullopt);
  }
  void makeReady(bool answering = true) {
    if (answering) answerLikeDevice();
    connectToDiscovering();
    link->didUpdateNotificationState(device, device->command, std::nullopt);
    loop.advance(std::chrono::seconds(60));  // the refresh that follows ready runs to its end
    device->writes.clear();
  }
  void answerLikeDevice() {
    device->responder = [this](const Bytes& f) { return sim.handleFrame(f); };
  }
  void answerNothing() { device->responder = nullptr; }
  void settle() { loop.advance(std::chrono::seconds(60)); }

  // Runs a link operation to its end on the virtual clock and gives its result.
  template <typename T>
  T run(Task<T> task, Duration limit = std::chrono::minutes(5)) {
    auto out = link->launch(std::move(task));
    loop.runUntil([&] { return out.done(); }, limit);
    if (!out.done()) throw std::runtime_error("operation did not finish");
    return out.take();
  }

  std::vector<std::string> logTexts() const {
    std::vector<std::string> out;
    for (auto& l : link->log()) out.push_back(l.text);
    return out;
  }
  // Names of the catalogue requests among the frames written, in order.
  std::vector<std::string> requestsWritten() const {
    std::vector<std::string> out;
    for (auto& w : device->writes)
      for (auto& r : requests::all())
        if (r.bytes == w.frame) out.push_back(r.name);
    return out;
  }

  EventLoop loop;
  MemoryPreferences prefs;
  CountingHaptics haptics;
  ScriptedCentral* central = nullptr;
  std::shared_ptr<ScriptedPeripheral> device;
  sim::SimDevice sim;
  std::unique_ptr<IQOSManager> link;
};

}  // namespace corvane::testing
