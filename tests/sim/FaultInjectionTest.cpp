// The link dropped at every step of every device operation: whatever the step, every waiter
// is resumed, `busy` ends false, nothing stays suspended, and the next connection refreshes
// completely.
#include <gtest/gtest.h>

#include "SimHarness.h"

using namespace corvane;
using namespace corvane::testing;
using namespace std::chrono_literals;

namespace {

struct Scenario {
  const char* name;
  // Starts the operation; the returned check holds once it has ended.
  std::function<std::function<bool()>(IQOSManager&)> start;
};

Scenario setter(const char* name, std::function<Task<Status>(IQOSManager&)> op) {
  return {name, [op = std::move(op)](IQOSManager& l) {
            auto outcome = l.launch(op(l));
            return std::function<bool()>([outcome] { return outcome.done(); });
          }};
}

// Fire-and-forget operations have no flag: they have ended when no task of the link is left.
Scenario action(const char* name, std::function<void(IQOSManager&)> op) {
  return {name, [op = std::move(op)](IQOSManager& l) {
            op(l);
            return std::function<bool()>([] { return false; });
          }};
}

std::vector<Scenario> scenarios() {
  return {
      {"refresh",
       [](IQOSManager& l) {
         auto outcome = l.launch(l.refresh());
         return std::function<bool()>([outcome] { return outcome.done(); });
       }},
      setter("brightness", [](IQOSManager& l) { return l.change(Setting::brightness, false); }),
      setter("flexPuff", [](IQOSManager& l) { return l.change(Setting::flexPuff, false); }),
      setter("flexBattery", [](IQOSManager& l) { return l.change(Setting::flexBattery, true); }),
      setter("pauseMode", [](IQOSManager& l) { return l.change(Setting::pauseMode, true); }),
      setter("autoStart", [](IQOSManager& l) { return l.change(Setting::autoStart, false); }),
      setter("smartGesture", [](IQOSManager& l) { return l.change(Setting::smartGesture, true); }),
      setter("lock", [](IQOSManager& l) { return l.change(Setting::locked, true); }),
      setter("vibration",
             [](IQOSManager& l) {
               return l.setVibration({true, true, false, false, true});
             }),
      action("vibrate", [](IQOSManager& l) { l.spawn(l.startVibration(3)); }),
      action("sendFrame", [](IQOSManager& l) { l.spawn(l.sendFrame("00 C0 02 23 C3")); }),
  };
}

// Steps the operation takes, with nothing going wrong, until it has ended and its tasks are gone.
std::uint64_t cleanRunSteps(const Scenario& s) {
  SimHarness h;
  h.scanAndConnect();
  const auto first = h.loop.steps();
  auto done = s.start(*h.link);
  h.runUntil([&] { return done() || (h.link->runningTasks() == 0 && !h.link->busy()); }, 60s);
  return h.loop.steps() - first;
}

}  // namespace

TEST(FaultInjection, LinkDroppedAtEveryStepOfEveryOperation) {
  for (const auto& s : scenarios()) {
    const auto steps = cleanRunSteps(s);
    ASSERT_GE(steps, 2u) << s.name;
    for (std::uint64_t k = 0; k <= steps; ++k) {
      SCOPED_TRACE(std::string(s.name) + " dropped before step " + std::to_string(k) + " of " + std::to_string(steps));
      SimHarness h;
      h.scanAndConnect();
      const auto dropAt = h.loop.steps() + k;
      bool dropped = false;
      h.loop.beforeStep = [&] {
        if (!dropped && h.loop.steps() == dropAt) {
          dropped = true;
          h.central->dropLink();
        }
      };
      auto done = s.start(*h.link);
      h.loop.advance(60s);  // time-outs, the automatic stop and the reconnection all fit in this
      h.loop.beforeStep = nullptr;
      EXPECT_TRUE(dropped);
      EXPECT_FALSE(h.link->busy());
      EXPECT_FALSE(h.link->requestPending());
      EXPECT_FALSE(h.link->writeWaiting());
      EXPECT_EQ(h.link->runningTasks(), 0u) << "a task is still suspended";
      // The saved device came back and its refresh read everything again.
      ASSERT_TRUE(h.readyAndRefreshed());
      const auto& l = *h.link;
      EXPECT_TRUE(l.chargerBattery() && l.holderBattery() && l.brightnessHigh() && l.vibration() && l.flexPuff() &&
                  l.flexBatteryEco() && l.pauseMode() && l.autoStart() && l.batteryVoltage());
      EXPECT_TRUE(l.vibration()->chargeStart.has_value());
      if (HasFailure()) return;
    }
  }
}

TEST(FaultInjection, EveryFaultOfTheDeviceEndsEachSetterWithoutHanging) {
  struct Fault {
    const char* name;
    std::function<void(sim::SimFaults&)> apply;
    bool succeeds;
  };
  const Fault faults[] = {
      {"silent", [](sim::SimFaults& f) { f.silent = true; }, false},
      {"late", [](sim::SimFaults& f) { f.answerDelay = 4s; }, false},
      // A four-byte answer still matches the read-back but does not decode: the requested value is kept.
      {"shortened", [](sim::SimFaults& f) { f.damage = sim::AnswerDamage::shortened; }, true},
      {"garbled", [](sim::SimFaults& f) { f.damage = sim::AnswerDamage::garbled; }, true},
      {"refused", [](sim::SimFaults& f) { f.refuseWrites = true; }, false},
  };
  for (const auto& f : faults) {
    SimHarness h;
    h.scanAndConnect();
    f.apply(h.central->faults);
    h.link->clearLog();
    h.run(h.link->change(Setting::flexBattery, true));
    h.loop.advance(30s);  // past every time-out and the scan's own timer
    SCOPED_TRACE(f.name);
    EXPECT_FALSE(h.link->busy());
    EXPECT_EQ(h.link->runningTasks(), 0u);
    const auto texts = h.logTexts();
    const bool errorLine =
        std::any_of(texts.begin(), texts.end(), [](auto& t) { return t.rfind("FlexBattery: ", 0) == 0; });
    EXPECT_EQ(errorLine, !f.succeeds);
    if (f.succeeds) {
      EXPECT_EQ(h.link->flexBatteryEco(), true);
    }
  }
}
