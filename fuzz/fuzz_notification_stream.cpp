// A stream of notifications, at any times, reaching a link while a request waits.
// Whatever arrives, the request ends exactly once, with its answer or its time-out.
#include "FuzzInput.h"
#include "LinkHarness.h"
#include "LinkSeam.h"

using namespace corvane;
using namespace corvane::testing;

namespace {
LinkHarness& harness() {
  static LinkHarness* h = [] {
    auto* made = new LinkHarness("IQOS ILUMA i PRIME");
    made->makeReady(false);
    made->device->autoAck = true;
    return made;
  }();
  return *h;
}
Task<void> ask(IQOSManager& link, IQOSRequest req, std::shared_ptr<int> ended) {
  auto r = co_await LinkSeam::enqueue(link, LinkSeam::request(link, std::move(req), IQOSManager::kRequestTimeout));
  (void)r;
  ++*ended;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in{data, size};
  LinkHarness& h = harness();
  const auto& req = requests::all()[in.byte() % requests::all().size()];
  auto ended = std::make_shared<int>(0);
  h.link->launch(ask(*h.link, req, ended));
  while (in.size) {
    h.loop.advance(std::chrono::milliseconds(in.byte() * 4));
    h.device->notify(in.take(in.byte() % 48));
  }
  h.loop.advance(std::chrono::seconds(3));  // past the time-out
  if (*ended != 1 || h.link->requestPending() || h.link->writeWaiting()) __builtin_trap();
  if (h.link->log().size() > IQOSManager::kLogLimit) __builtin_trap();
  return 0;
}
