// CPU cost of one request round trip through the engine: enqueue, write, notification,
// match, decode, store and the two log lines. Measured over whole refreshes of an ILUMA ONE
// (seven requests) on a virtual clock, so only CPU time counts.
#include <benchmark/benchmark.h>

#include <map>

#include "LinkHarness.h"

using namespace corvane;
using namespace corvane::testing;

static void BM_RequestRoundTrip(benchmark::State& state) {
  LinkHarness h("IQOS ILUMA ONE");
  h.makeReady();
  // Answers computed once, so the device's own work is not measured.
  std::map<Bytes, std::vector<Bytes>> answers;
  for (const auto& r : requests::all()) answers[r.bytes] = h.sim.handleFrame(r.bytes);
  h.device->responder = [&](const Bytes& f) {
    auto it = answers.find(f);
    return it == answers.end() ? std::vector<Bytes>{} : it->second;
  };
  constexpr int kRequestsPerRefresh = 7;
  for ([[maybe_unused]] auto _ : state) {
    h.run(h.link->refresh());
    h.loop.advance(std::chrono::seconds(3));  // let each request's time-out guard end
  }
  state.SetItemsProcessed(state.iterations() * kRequestsPerRefresh);
  state.counters["us_per_request"] =
      benchmark::Counter(double(state.iterations() * kRequestsPerRefresh),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_RequestRoundTrip)->Unit(benchmark::kMicrosecond);
