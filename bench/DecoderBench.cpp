// Answers decoded per second, for each decoder.
#include <benchmark/benchmark.h>

#include "Decoders.h"

using namespace corvane;

namespace {
// The parse result is dereferenced unchecked, so t must be text that parseHex accepts.
Bytes hex(const char* t) { return *parseHex(t); }

// The answer is parsed by the caller before the loop starts, so reading the hex text is not timed.
// Each pass builds and destroys its own result, which therefore counts towards the decoder's cost,
// and DoNotOptimize keeps the compiler from dropping a result nobody reads.
template <typename F>
void run(benchmark::State& state, const Bytes& answer, F decode) {
  for ([[maybe_unused]] auto _ : state) {
    auto out = decode(answer);
    benchmark::DoNotOptimize(out);
  }
  // One decode per iteration is one item, so the reported items per second are answers per second.
  state.SetItemsProcessed(state.iterations());
}
}  // namespace

static void BM_FormatFirmware(benchmark::State& s) { run(s, hex("00 C0 88 00 00 00 01 02 0A 03 5B"), formatFirmware); }
// The lambda fixes the second argument, because run calls its decoder with the answer alone.
static void BM_ProductText(benchmark::State& s) {
  run(s, hex("00 C0 88 03 50 30 30 30 31 32 33 34 5B"), [](const Bytes& b) { return productText(b, false); });
}
static void BM_DecodeBrightness(benchmark::State& s) { run(s, hex("00 C0 86 23 64 5B"), decodeBrightness); }
static void BM_DecodeSwitch(benchmark::State& s) {
  run(s, hex("00 08 87 24 02 01 5B"), [](const Bytes& b) { return decodeSwitch(b, 5); });
}
static void BM_DecodeVibration(benchmark::State& s) { run(s, hex("00 08 84 23 10 00 11 10 5B"), decodeVibration); }
static void BM_DecodeChargeStart(benchmark::State& s) {
  run(s, hex("00 08 8B 04 04 00 00 00 01 00 5B"), decodeChargeStart);
}
static void BM_DecodeCounters(benchmark::State& s) {
  run(s,
      hex("00 08 90 22 01 01 00 00 00 00 D2 04 00 8E 00 00 00 00 BB 00 00 17 00 00 00 00 3D 00 00 21 00 00 00 00 "
          "03 00 00 42 00 00 00 00 5B"),
      decodeCounters);
}
// The same bytes as in BM_DecodeCounters, so the two timings can be compared directly; change both
// together.
static void BM_DecodeUsage(benchmark::State& s) {
  run(s,
      hex("00 08 90 22 01 01 00 00 00 00 D2 04 00 8E 00 00 00 00 BB 00 00 17 00 00 00 00 3D 00 00 21 00 00 00 00 "
          "03 00 00 42 00 00 00 00 5B"),
      decodeUsage);
}
static void BM_DecodeTimestamp(benchmark::State& s) { run(s, hex("00 C0 80 02 3C 5A 5B"), decodeTimestamp); }
static void BM_DecodeBatteryVoltage(benchmark::State& s) {
  run(s, hex("00 C0 88 21 00 93 0F 5B"), decodeBatteryVoltage);
}
// Unlike the other inputs this frame has no closing 5B, and its decoder needs the model as well.
static void BM_DecodeBatteryFrame(benchmark::State& s) {
  run(s, hex("00 00 4E 00 93 0F 64"), [](const Bytes& b) { return decodeBatteryFrame(b, DeviceModel::ilumaIPrime); });
}
BENCHMARK(BM_FormatFirmware);
BENCHMARK(BM_ProductText);
BENCHMARK(BM_DecodeBrightness);
BENCHMARK(BM_DecodeSwitch);
BENCHMARK(BM_DecodeVibration);
BENCHMARK(BM_DecodeChargeStart);
BENCHMARK(BM_DecodeCounters);
BENCHMARK(BM_DecodeUsage);
BENCHMARK(BM_DecodeTimestamp);
BENCHMARK(BM_DecodeBatteryVoltage);
BENCHMARK(BM_DecodeBatteryFrame);
