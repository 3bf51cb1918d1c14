#pragma once
// The Bluetooth central on a thread of its own. Qt Bluetooth waits for bluetoothd inside some of
// its calls (making a controller, starting a connection or a discovery, listing adapters), so a
// daemon that hangs would hang whichever thread made them: here that is never the window's.
// The link keeps its one thread: its calls are posted to the central's thread in the order made,
// every callback is posted back to the link's loop, and what the link asks without a callback
// (the radio state, a device's name and services) is answered from what the callbacks last said.
#include <QObject>
#include <functional>
#include <map>
#include <memory>

#include "Central.h"
#include "QtCentral.h"

class QThread;

namespace corvane {

class CentralThread final : public Central {
 public:
  using Factory = std::function<std::unique_ptr<Central>(CentralDelegate&, std::shared_ptr<KnownDevices>)>;
  // A QtCentral on the new thread.
  explicit CentralThread(CentralDelegate& delegate);
  // Whatever `make` returns, made on the new thread (tests).
  CentralThread(CentralDelegate& delegate, Factory make);
  ~CentralThread() override;

  CentralState state() const override { return state_; }
  void scanForPeripherals() override;
  void stopScan() override;
  void connect(const PeripheralRef& peripheral) override;
  void cancelPeripheralConnection(const PeripheralRef& peripheral) override;
  std::vector<PeripheralRef> retrievePeripherals(const Uuid& identifier) override;

  // How long the end waits for the central's thread to let its links go. A thread still held by
  // a hung bluetoothd after that is left to the process's exit (see threadsLeftRunning).
  static constexpr unsigned long kStopWaitMs = 3000;
  // How many central threads were left running at their end: a process with any should leave
  // with _exit, as its static objects must not go while such a thread may still use them.
  static int threadsLeftRunning();

  class Proxy;
  struct Worker;
  struct Channel;

 private:
  std::shared_ptr<Proxy> proxyFor(const Uuid& id);
  CentralDelegate& delegateOf(const Proxy& proxy);

  CentralDelegate& delegate_;
  std::shared_ptr<KnownDevices> known_;
  std::shared_ptr<Channel> channel_;
  QThread* thread_ = nullptr;
  CentralState state_ = CentralState::unknown;
  std::map<Uuid, std::shared_ptr<Proxy>> proxies_;
};

}  // namespace corvane
