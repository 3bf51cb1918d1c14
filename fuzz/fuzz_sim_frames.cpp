// The simulated device's frame handling, on any frame and any sequence of frames.
#include "FuzzInput.h"
#include "SimDevice.h"

using namespace corvane;

// The device is new for each input but shared by its frames, so earlier frames can affect later
// ones.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in{data, size};
  static const char* kNames[] = {"IQOS ILUMA ONE", "IQOS ILUMA",         "IQOS ILUMA PRIME", "IQOS ILUMA i ONE",
                                 "IQOS ILUMA i",   "IQOS ILUMA i PRIME", "IQOS 3 DUO"};
  sim::SimDevice device(kNames[in.byte() % 7], in.byte());
  const auto damage = sim::AnswerDamage(in.byte() % 3);
  // Each round uses up at least its length byte, so the loop ends even when the frames are empty.
  while (in.size) {
    const Bytes frame = in.take(in.byte() % 24);
    for (const auto& answer : device.handleFrame(frame, damage))
      if (answer.size() < 4 && damage == sim::AnswerDamage::none) __builtin_trap();
  }
  return 0;
}
