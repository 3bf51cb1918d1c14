// Every decoder on any answer, of any length.
#include "Decoders.h"
#include "FuzzInput.h"

using namespace corvane;

// The first byte picks the model and the rest is one answer given to every decoder; most results
// are dropped, since returning at all is the test.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in{data, size};
  const auto model = kAllDeviceModels[in.byte() % kAllDeviceModels.size()];
  const Bytes b = in.rest();
  (void)formatFirmware(b);
  (void)productText(b, false);
  (void)productText(b, true);
  (void)decodeBrightness(b);
  // The index goes from 0 to 7 whatever the length of b, so it may point past the answer's end.
  for (std::size_t i = 0; i < 8; ++i) (void)decodeSwitch(b, i);
  (void)decodeVibration(b);
  (void)decodeChargeStart(b);
  const auto counters = decodeCounters(b);
  const auto usage = decodeUsage(b);
  if (usage.puffCount && counters.empty()) __builtin_trap();  // both read the same records
  (void)decodeTimestamp(b);
  (void)decodeBatteryVoltage(b);
  (void)decodeBatteryFrame(b, model);
  for (const auto& r : requests::all()) (void)r.matches(b);
  return 0;
}
