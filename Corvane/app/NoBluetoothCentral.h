#pragma once
// Stands for the Bluetooth stack where this build has none: the radio is reported unusable.
#include "Central.h"
#include "Scheduler.h"

namespace corvane {

class NoBluetoothCentral final : public Central {
 public:
  NoBluetoothCentral(Scheduler& scheduler, CentralDelegate& delegate) {
    scheduler.post([&delegate] { delegate.centralDidUpdateState(); });
  }
  CentralState state() const override { return CentralState::unsupported; }
  void scanForPeripherals() override {}
  void stopScan() override {}
  void connect(const PeripheralRef&) override {}
  void cancelPeripheralConnection(const PeripheralRef&) override {}
  std::vector<PeripheralRef> retrievePeripherals(const Uuid&) override { return {}; }
};

}  // namespace corvane
