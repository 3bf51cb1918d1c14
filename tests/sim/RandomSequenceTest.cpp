// Seeded random sequences of user actions interleaved with faults of the simulated device, in
// virtual time. After every step: the log holds at most 500 lines and the state only moved
// along the lifecycle's transitions; at the end, once the device behaves again: nothing is
// left waiting or running and `busy` is false. A failing seed is printed with the command that
// replays it: CORVANE_RANDOM_SEED=<seed> CORVANE_RANDOM_SEQUENCES=1 sim_tests --gtest_filter='Random*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "SimHarness.h"

using namespace corvane;
using namespace corvane::testing;
using namespace std::chrono_literals;

namespace {

std::uint64_t envNumber(const char* name, std::uint64_t fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

const char* kNames[] = {"IQOS ILUMA ONE", "IQOS ILUMA",         "IQOS ILUMA PRIME", "IQOS ILUMA i ONE",
                        "IQOS ILUMA i",   "IQOS ILUMA i PRIME", "IQOS 3 DUO"};
const char* kHexTexts[] = {"00 C0 02 23 C3", "00 C9 00 23 E9", "0x00 0xC0", "", "  ", "00 C0 0", "ZZ", "00C0022"};

struct Coverage {
  long readies = 0, drops = 0, errors = 0;
};

// One sequence; returns a description of the first broken invariant, or "".
std::string runSequence(std::uint64_t seed, int steps, Coverage& seen) {
  std::mt19937_64 rng(seed);
  auto pick = [&](int n) { return int(rng() % std::uint64_t(n)); };
  sim::SimOptions options;
  options.name = kNames[pick(7)];
  SimHarness h(options);
  auto& link = *h.link;
  std::string broken;
  ConnState last = link.state();
  Subscription checks = link.observe([&](Property p) {
    if (p == Property::log && link.log().size() > IQOSManager::kLogLimit) broken = "log above 500 lines";
    if (p != Property::state) return;
    const ConnState now = link.state();
    if (now == ConnState::ready) ++seen.readies;
    if (now == ConnState::ready && last != ConnState::discovering)
      broken = std::string("ready reached from ") + std::string(toString(last));
    last = now;
  });

  for (int step = 0; step < steps && broken.empty(); ++step) {
    switch (pick(24)) {
      case 0:
        link.startScan();
        break;
      case 1:
        link.stopScan();
        break;
      case 2:
      case 3:
        if (auto p = link.knownPeripheral(h.central->deviceId())) link.connect(p);
        break;
      case 4:
        link.disconnect();
        break;
      case 5:
        link.forget();
        break;
      case 6:
        link.setAutoReconnect(pick(4) != 0);
        break;
      case 7:
        link.setShowAllDevices(pick(2));
        break;
      case 8:
        link.spawn(link.refresh());
        break;
      case 9:
        link.spawn(link.change(Setting::brightness, pick(2)));
        break;
      case 10:
        link.spawn(link.change(Setting::flexPuff, pick(2)));
        break;
      case 11:
        link.spawn(link.change(Setting::flexBattery, pick(2)));
        break;
      case 12:
        link.spawn(link.change(Setting::autoStart, pick(2)));
        break;
      case 13:
        link.spawn(link.change(Setting::locked, pick(2)));
        break;
      case 14:
        link.spawn(link.setVibration({bool(pick(2)), bool(pick(2)), bool(pick(2)), bool(pick(2)),
                                      pick(3) ? std::optional<bool>(pick(2)) : std::nullopt}));
        break;
      case 15:
        link.spawn(pick(2) ? link.startVibration(1 + pick(3)) : link.stopVibration());
        break;
      case 16:
        link.spawn(link.sendFrame(kHexTexts[pick(8)]));
        break;
      // Faults of the device and the radio.
      case 17:
        h.central->dropLink();
        ++seen.drops;
        break;
      case 18:
        h.central->faults.silent = !h.central->faults.silent;
        break;
      case 19:
        h.central->faults.answerDelay = pick(2) ? 3s : Duration{0};
        break;
      case 20:
        h.central->faults.damage = sim::AnswerDamage(pick(3));
        break;
      case 21:
        h.central->faults.refuseWrites = !h.central->faults.refuseWrites;
        break;
      case 22:
        h.central->setRadio(pick(3) ? CentralState::poweredOn : CentralState::poweredOff);
        break;
      case 23:
        h.central->faults.failConnections += pick(3);
        break;
    }
    h.loop.advance(std::chrono::milliseconds(pick(3000)));
  }
  if (!broken.empty()) return broken;
  for (const auto& line : link.log()) seen.errors += line.kind == LogLine::Kind::error;

  // The device behaves again; everything under way must come to an end.
  h.central->faults = {};
  h.central->setRadio(CentralState::poweredOn);
  if (!h.loop.runUntil([&] { return link.runningTasks() == 0 && !link.busy(); }, std::chrono::hours(2)))
    return "still running after two hours: " + std::to_string(link.runningTasks()) + " task(s), busy " +
           std::to_string(link.busy());
  if (link.requestPending()) return "a request is still pending";
  if (link.writeWaiting()) return "a write still waits";
  return broken;
}

}  // namespace

TEST(RandomSequences, InvariantsHoldAfterEveryStep) {
  const std::uint64_t first = envNumber("CORVANE_RANDOM_SEED", 1);
  const std::uint64_t count = envNumber("CORVANE_RANDOM_SEQUENCES", 300);
  Coverage seen;
  for (std::uint64_t seed = first; seed < first + count; ++seed) {
    const std::string broken = runSequence(seed, 40, seen);
    if (!broken.empty()) {
      FAIL() << broken << "\nreplay: CORVANE_RANDOM_SEED=" << seed
             << " CORVANE_RANDOM_SEQUENCES=1 sim_tests --gtest_filter='RandomSequences.*'";
    }
  }
  std::printf("random sequences: %llu passed from seed %llu; %ld times ready, %ld link drops, %ld error lines\n",
              static_cast<unsigned long long>(count), static_cast<unsigned long long>(first), seen.readies, seen.drops,
              seen.errors);
  EXPECT_GT(seen.readies, long(count));  // the sequences do reach the device, again and again
}
