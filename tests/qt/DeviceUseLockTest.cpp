// Corvane processes that use one device: the one that made the link may end it only when no
// other holds the device's lock (a second tool still connecting shows nowhere else).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "DeviceUseLock.h"

using namespace corvane;

TEST(DeviceUseLock, AloneOnlyWhenNoOtherProcessHoldsTheDevice) {
  constexpr const char* kDevice = "C0:A7:E0:00:00:01";
  DeviceUseLock mine;
  mine.hold(kDevice);
  EXPECT_TRUE(mine.alone());
  int toChild[2], fromChild[2];
  ASSERT_EQ(::pipe(toChild), 0);
  ASSERT_EQ(::pipe(fromChild), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    DeviceUseLock theirs;
    theirs.hold(kDevice);
    char c = 'h';
    (void)!::write(fromChild[1], &c, 1);  // held
    (void)!::read(toChild[0], &c, 1);     // until told to go
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(fromChild[0], &c, 1), 1);
  EXPECT_FALSE(mine.alone());
  EXPECT_FALSE(mine.alone());  // asking again keeps the other's hold and ours
  DeviceUseLock another;       // another device's lock is another lock
  another.hold("C0:A7:E0:00:00:02");
  EXPECT_TRUE(another.alone());
  (void)!::write(toChild[1], &c, 1);
  ::waitpid(child, nullptr, 0);
  EXPECT_TRUE(mine.alone());
}
