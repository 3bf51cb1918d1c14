#pragma once
// SIGTERM, SIGINT and SIGHUP (a logout, a service manager, Ctrl-C in a terminal) quit the app
// through its event loop, so its normal shutdown runs: the handler only writes to a pipe.
#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace corvane {

class QuitOnSignals final : public QObject {
 public:
  QuitOnSignals();
  ~QuitOnSignals() override;

 private:
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace corvane
