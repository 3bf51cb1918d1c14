#pragma once
// Every Corvane process that uses a device (the app, each tool) holds this lock shared while it
// connects and uses it. One that made the link ends it only when it is the last holder: a second
// tool still connecting or reading shows here before any notification of its own shows on BlueZ.
// Other programs are seen by BlueZ's Notifying (QtCentral::othersListen). Without a runtime
// folder there is no lock, and only Notifying tells.
#include <string>

namespace corvane {

class DeviceUseLock {
 public:
  DeviceUseLock() = default;
  ~DeviceUseLock() { release(); }
  DeviceUseLock(const DeviceUseLock&) = delete;
  DeviceUseLock& operator=(const DeviceUseLock&) = delete;

  // Takes the lock of the device at this address (AA:BB:CC:DD:EE:FF), shared; again is nothing.
  void hold(const std::string& address);
  // Whether no other process holds it now (true without a lock).
  bool alone();
  void release();

 private:
  int fd_ = -1;
};

}  // namespace corvane
