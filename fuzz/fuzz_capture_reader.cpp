// The capture reader on any file: never a crash, never a read past its end, and whatever it
// accepts replays; the container read back from what it wrote is the same.
#include "Btsnoop.h"
#include "Capture.h"
#include "Catalogue.h"
#include "ReplayDevice.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Bytes file(data, data + size);
  if (auto packets = btsnoop::read(file)) {
    const auto again = btsnoop::read(btsnoop::write(packets.value()));
    if (!again || again.value().size() != packets.value().size()) __builtin_trap();
    for (std::size_t i = 0; i < again.value().size(); ++i)
      if (again.value()[i].data != packets.value()[i].data || again.value()[i].received != packets.value()[i].received)
        __builtin_trap();
  }
  auto recording = capture::read(file);
  if (!recording) return 0;
  if (recording.value().exchanges.empty()) __builtin_trap();  // a conversation has a frame at least
  sim::ReplayDevice device(recording.value());
  for (const auto& e : recording.value().exchanges) (void)device.answer(e.frame);
  for (const auto& r : requests::all()) (void)device.answer(r.bytes);
  (void)device.read(gatt::batteryCharacteristic());
  return 0;
}
