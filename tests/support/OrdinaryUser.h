#pragma once
// Runs a piece of a test in a child process as an ordinary user (nobody, when the tests run as
// root, as they do in CI), where what the user may not write must be refused as the system
// refuses it. Returns the child's exit status.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace corvane::testing {

inline int asOrdinaryUser(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    constexpr unsigned kNobody = 65534;
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(99);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

}  // namespace corvane::testing
