#pragma once
// SIGINT, SIGTERM and SIGHUP end a live command: the handler sets a flag and writes a byte to a pipe, so
// a loop that sleeps until something happens wakes at once. Should the loop be stuck (a
// Bluetooth service that does not answer a blocking call), the process ends anyway a second
// later with the same status; a second signal ends it at once.
#include <csignal>

namespace corvanectl {

void catchStopSignals();
// Whether a stop signal came, and which.
bool stopRequested();
int stopSignal();
// The pipe's end to watch for reading (-1 when it could not be made); drain it with drainStopFd.
int stopFd();
void drainStopFd();
// scan and watch are meant to be stopped this way: they then end with 0.
void stopQuietly();
// From here on the work in hand is finished whatever comes (a file written whole): the watchdog
// is called off and further stop signals are passed over.
void holdStopSignals();
bool stopsQuietly();

}  // namespace corvanectl
