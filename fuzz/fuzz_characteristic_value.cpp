// Any value of any characteristic, with or without an error, reaching a connected link.
#include "FuzzInput.h"
#include "LinkHarness.h"
#include "LinkSeam.h"

using namespace corvane;
using namespace corvane::testing;

namespace {
// Each link is made ready on first use and then kept for the whole process, so its log and other
// state carry over from one input to the next.
LinkHarness& harness(int which) {
  static LinkHarness* links[3] = {};
  static const char* kNames[] = {"IQOS ILUMA i PRIME", "IQOS ILUMA ONE", "IQOS 3 DUO"};
  if (!links[which]) {
    links[which] = new LinkHarness(kNames[which]);
    links[which]->makeReady();
  }
  return *links[which];
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in{data, size};
  LinkHarness& h = harness(in.byte() % 3);
  static const BleUuid kUuids[] = {gatt::commandCharacteristic(), gatt::batteryCharacteristic(),
                                   gatt::modelNumber(),           gatt::serialNumber(),
                                   gatt::softwareRevision(),      gatt::manufacturerName()};
  const std::uint8_t pick = in.byte();
  // Picks 0 to 239 fall evenly on the six known characteristics, 40 each; 240 to 255 become the
  // 16-bit UUIDs 0x0F00 to 0x0FF0.
  const BleUuid uuid = pick < 6 * 40 ? kUuids[pick % 6] : BleUuid::from16(std::uint16_t(pick << 4));
  std::optional<Error> error;
  if (in.byte() == 0xEE) error = Error::platform("Reading is not permitted.");
  const Bytes value = in.rest();
  LinkSeam::handleCharacteristicValue(*h.link, {uuid, props::read, gatt::coreService()}, value, error);
  // Work the value has queued must run before the checks: the log stays within its limit and the
  // link stays ready.
  h.loop.drain();
  if (h.link->log().size() > IQOSManager::kLogLimit) __builtin_trap();
  if (h.link->state() != ConnState::ready) __builtin_trap();
  return 0;
}
