// Refresh time on the simulated device, in virtual time, against the floor the protocol allows:
// for each request the device's own answer time (two connection events after the write), and
// no other pause (requests are acknowledged writes). ratio = refresh / floor; 1.00 means the
// link adds no waiting of its own.
#include <benchmark/benchmark.h>

#include "SimHarness.h"

using namespace corvane;
using namespace corvane::testing;

static void BM_RefreshFloor(benchmark::State& state, const char* name) {
  double ratio = 0, refreshMs = 0, floorMs = 0, requests = 0;
  for ([[maybe_unused]] auto _ : state) {
    sim::SimOptions options;
    options.name = name;
    SimHarness h(options);
    h.scanAndConnect();
    int written = 0;
    Subscription writes = h.link->observe([&](Property p) {
      if (p == Property::log && !h.link->log().empty() && h.link->log().back().kind == LogLine::Kind::tx) ++written;
    });
    const Duration start = h.loop.now();
    h.run(h.link->refresh());
    const Duration took = h.loop.now() - start;
    const Duration floor = written * 2 * options.latency;
    refreshMs = std::chrono::duration<double, std::milli>(took).count();
    floorMs = std::chrono::duration<double, std::milli>(floor).count();
    ratio = refreshMs / floorMs;
    requests = written;
  }
  state.counters["requests"] = requests;
  state.counters["refresh_ms"] = refreshMs;
  state.counters["floor_ms"] = floorMs;
  state.counters["ratio"] = ratio;
}
BENCHMARK_CAPTURE(BM_RefreshFloor, ilumaOne, "IQOS ILUMA ONE")->Iterations(1);
BENCHMARK_CAPTURE(BM_RefreshFloor, iluma, "IQOS ILUMA")->Iterations(1);
BENCHMARK_CAPTURE(BM_RefreshFloor, ilumaPrime, "IQOS ILUMA PRIME")->Iterations(1);
BENCHMARK_CAPTURE(BM_RefreshFloor, ilumaIOne, "IQOS ILUMA i ONE")->Iterations(1);
BENCHMARK_CAPTURE(BM_RefreshFloor, ilumaI, "IQOS ILUMA i")->Iterations(1);
BENCHMARK_CAPTURE(BM_RefreshFloor, ilumaIPrime, "IQOS ILUMA i PRIME")->Iterations(1);
BENCHMARK_CAPTURE(BM_RefreshFloor, unknown, "IQOS 3 DUO")->Iterations(1);
