// A million notifications and a hundred thousand requests through one link (a tenth of that
// by default; CORVANE_SOAK_SCALE=10 for the full run). Memory stays flat between the end of
// the first tenth and the end; the sanitizer build checks for leaks at exit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "LinkHarness.h"
#include "LinkSeam.h"

using namespace corvane;
using namespace corvane::testing;
using namespace std::chrono_literals;

namespace {
long residentKiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (4096 / 1024);
}
Task<void> ask(IQOSManager& link, const IQOSRequest& req, std::shared_ptr<long> done) {
  auto r = co_await LinkSeam::enqueue(link, LinkSeam::request(link, req, IQOSManager::kRequestTimeout));
  if (r) ++*done;
}
}  // namespace

TEST(Soak, NotificationsAndRequestsKeepMemoryFlat) {
  const char* const scaleText = std::getenv("CORVANE_SOAK_SCALE");
  const long scale = std::max(1L, std::strtol(scaleText ? scaleText : "1", nullptr, 10));
  const long notifications = 100'000 * scale, requestCount = 10'000 * scale;
  LinkHarness h("IQOS ILUMA i PRIME");
  h.makeReady();
  auto answered = std::make_shared<long>(0);
  const Bytes unasked = *parseHex("00 C0 86 23 64 5B");
  long firstTenth = 0;
  for (long i = 0; i < notifications; ++i) {
    h.device->notify(unasked);
    if (i % 10 == 9) {  // every tenth notification, a request round trip too
      h.link->launch(ask(*h.link, requests::all()[std::size_t(i / 10) % 14], answered));
      h.loop.advance(200ms);
      h.device->writes.clear();  // the test peripheral's own record of writes, not the link's
    }
    if (i == notifications / 10) firstTenth = residentKiB();
  }
  h.loop.advance(5s);
  const long last = residentKiB();
  EXPECT_EQ(h.link->log().size(), IQOSManager::kLogLimit);
  EXPECT_EQ(h.link->runningTasks(), 0u);
  EXPECT_GE(*answered, requestCount * 9 / 10);  // requests the simulated model answers
  std::printf(
      "soak: %ld notifications, %ld requests, %ld answered; resident %ld KiB after the first tenth, %ld KiB at the "
      "end\n",
      notifications, requestCount, *answered, firstTenth, last);
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_LE(last - firstTenth, 512) << "memory grew";
#endif
}
