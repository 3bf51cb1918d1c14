/*
 * A stop signal sets a flag for the command's loop to poll, writes a pipe byte to wake it, and
 * starts a one-second alarm that ends the process if it is still running.
 */
#include "StopSignals.h"

#include <fcntl.h>
#include <unistd.h>

namespace corvanectl {

namespace {
volatile std::sig_atomic_t gInterrupted = 0;
volatile std::sig_atomic_t gSignal = SIGINT;
volatile std::sig_atomic_t gQuietStop = 0;
volatile std::sig_atomic_t gHeld = 0;
int gWakePipe[2] = {-1, -1};

extern "C" void onWatchdog(int) {
  if (!gHeld) ::_exit(gQuietStop ? 0 : 128 + gSignal);
}
extern "C" void onInterrupt(int sig) {
  if (gHeld) return;
  // _exit, unlike exit, may be called in a signal handler; a second SIGTERM (15) gives 143, or 0
  // after stopQuietly.
  if (gInterrupted) ::_exit(gQuietStop ? 0 : 128 + sig);
  gInterrupted = 1;
  gSignal = sig;
  if (gWakePipe[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] auto written = ::write(gWakePipe[1], &byte, 1);
  }
  ::alarm(1);
}
}  // namespace

void catchStopSignals() {
  if (gWakePipe[0] < 0 && ::pipe2(gWakePipe, O_CLOEXEC | O_NONBLOCK) != 0) gWakePipe[0] = gWakePipe[1] = -1;
  std::signal(SIGALRM, onWatchdog);
  std::signal(SIGINT, onInterrupt);
  std::signal(SIGTERM, onInterrupt);
  std::signal(SIGHUP, onInterrupt);  // a closed terminal or a dropped session: a stop like any other
}

bool stopRequested() { return gInterrupted != 0; }
int stopSignal() { return gSignal; }
int stopFd() { return gWakePipe[0]; }
void drainStopFd() {
  char bytes[16];
  while (gWakePipe[0] >= 0 && ::read(gWakePipe[0], bytes, sizeof bytes) > 0) {
  }
}
void stopQuietly() { gQuietStop = 1; }
void holdStopSignals() {
  // Set before the alarm is cancelled, so a signal landing in between cannot start a new one.
  gHeld = 1;
  ::alarm(0);
}
bool stopsQuietly() { return gQuietStop != 0; }

}  // namespace corvanectl
