/*
 * Qt calls are not allowed in a signal handler, so a pipe carries the request: the handler writes
 * one byte, and a notifier in the event loop reads it and quits.
 */
#include "QuitOnSignals.h"

#include <fcntl.h>
#include <unistd.h>
#include <QCoreApplication>
#include <csignal>

namespace corvane {

namespace {
int gPipe[2] = {-1, -1};
extern "C" void onQuitSignal(int) {
  const char byte = 1;
  [[maybe_unused]] auto written = ::write(gPipe[1], &byte, 1);
}
}  // namespace

QuitOnSignals::QuitOnSignals() {
  // Non-blocking, so a full pipe cannot hang the handler and the drain loop ends once the pipe is
  // empty.
  if (::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(gPipe[0], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, this, [] {
    char bytes[16];
    while (::read(gPipe[0], bytes, sizeof bytes) > 0) {
    }
    QCoreApplication::quit();
  });
  struct sigaction action {};
  action.sa_handler = onQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
}

QuitOnSignals::~QuitOnSignals() {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) std::signal(sig, SIG_DFL);
}

}  // namespace corvane
