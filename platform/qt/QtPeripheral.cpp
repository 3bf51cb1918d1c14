#include "QtPeripheral.h"

#include <utility>

#include <QLowEnergyDescriptor>

#include "QtCentral.h"

namespace corvane {

namespace {
BleUuid fromQt(const QBluetoothUuid& u) {
  return *BleUuid::parse(u.toString(QUuid::WithoutBraces).toUpper().toStdString());
}
QBluetoothUuid toQt(const BleUuid& u) {
  return QBluetoothUuid(QUuid::fromString(QString::fromStdString(u.uuid.text())));
}
Bytes bytes(const QByteArray& a) { return Bytes(a.begin(), a.end()); }
QByteArray qbytes(const Bytes& b) { return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size())); }
Error describe(const QString& what) { return Error::platform(what.toStdString()); }
// The growing pause between connection attempts: 1, 2, 4, … up to 30 seconds.
int retryPauseMs(int failures) { return std::min(30000, 1000 << std::min(failures, 5)); }
}  // namespace

QtPeripheral::QtPeripheral(QtCentral& central, const QBluetoothDeviceInfo& info, Uuid id)
    : central_(central), info_(info), id_(id) {
  retry_.setSingleShot(true);
  QObject::connect(&retry_, &QTimer::timeout, this, [this] { attempt(); });
}

// The controller is a child: it goes with this object (deleteLater could deadlock when the last
// reference is dropped while the application object is being torn down).
QtPeripheral::~QtPeripheral() {
  if (controller_) controller_->disconnect(this);
}

void QtPeripheral::deliverValue(const Characteristic& ch, const QByteArray& value) {
  later([this, ch, v = bytes(value)](const PeripheralRef& self) {
    delegate().didUpdateValue(self, ch, v, std::nullopt);
  });
}

// Every callback reaches the link from the event loop, never from inside one of its own calls
// (Qt finishes some operations synchronously, e.g. a detail discovery that reads nothing).
void QtPeripheral::later(std::function<void(const PeripheralRef&)> fn) {
  // Holds no reference: a callback for a peripheral nobody keeps any more is dropped, and so is
  // one queued before the link it belonged to was dropped.
  QMetaObject::invokeMethod(
      this,
      [weak = weak_from_this(), epoch = epoch_, fn = std::move(fn)] {
        if (auto self = weak.lock(); self && self->epoch_ == epoch) fn(self);
      },
      Qt::QueuedConnection);
}

std::optional<std::string> QtPeripheral::name() const {
  if (info_.name().isEmpty()) return std::nullopt;
  return info_.name().toStdString();
}

void QtPeripheral::updateInfo(const QBluetoothDeviceInfo& info) {
  if (!info.name().isEmpty() || info_.name().isEmpty()) info_ = info;
}

CentralDelegate& QtPeripheral::delegate() { return delegate_ ? *delegate_ : central_.delegate(); }

void QtPeripheral::startConnecting() {
  if (link_ != Link::none) return;
  link_ = Link::pending;
  joinTried_ = false;
  useLock_.hold(info_.address().toString().toStdString());
  central_.lookFor(id_);
  // After a refusal the device gets its pause before it is asked again; otherwise at once.
  if (refused_)
    retry_.start(retryPauseMs(failures_ - 1));
  else
    attempt();
}

void QtPeripheral::attempt() {
  if (link_ != Link::pending) return;
  dropController();
  controller_ = QLowEnergyController::createCentral(info_, this);
  attemptClock_.start();
  ours_ = !central_.connectedNow(info_.address());
  discovered_ = false;
  // Connected before connectToDevice(): Qt reports some errors from inside it.
  QObject::connect(controller_, &QLowEnergyController::connected, this, [this] {
    link_ = Link::connected;
    failures_ = 0;
    refused_ = false;
    central_.stopLookingFor(id_);
    later([this](const PeripheralRef& self) { delegate().didConnect(self); });
  });
  QObject::connect(controller_, &QLowEnergyController::errorOccurred, this, [this](QLowEnergyController::Error e) {
    if (link_ == Link::connected && !discovered_) {
      // A discovery that failed is said, not left waiting for ever.
      discovered_ = true;
      later([this, e](const PeripheralRef& self) {
        delegate().didDiscoverServices(self,
                                       describe(QStringLiteral("Service discovery failed (error %1).").arg(int(e))));
      });
      return;
    }
    if (link_ != Link::pending) return;
    if (e == QLowEnergyController::UnknownRemoteDeviceError) return retryLater();  // not heard yet
    // Qt has only generic words for a refusal ("Unknown Error"): say what happened.
    attemptFailed(QStringLiteral("The device refused the connection."));
  });
  QObject::connect(controller_, &QLowEnergyController::disconnected, this, [this] {
    if (link_ == Link::pending) {
      if (!retry_.isActive())
        attemptFailed(QStringLiteral("The device refused the connection."));  // else already handled
      return;
    }
    if (link_ != Link::connected) return;
    link_ = Link::none;
    clearServices();
    // A link lost because the radio went off is reported as the radio state alone; BlueZ drops
    // the links a moment before it says so, hence the short wait before looking.
    QTimer::singleShot(200, this, [weak = weak_from_this(), epoch = epoch_] {
      auto self = weak.lock();
      if (!self || self->epoch_ != epoch || self->central_.state() != CentralState::poweredOn) return;
      self->delegate().didDisconnect(self, describe(QStringLiteral("The connection has ended.")));
    });
  });
  QObject::connect(controller_, &QLowEnergyController::discoveryFinished, this, [this] {
    discovered_ = true;
    serviceOrder_.clear();
    for (const QBluetoothUuid& u : controller_->services()) {
      const BleUuid id = fromQt(u);
      const bool wanted = wanted_.empty() || std::find(wanted_.begin(), wanted_.end(), id) != wanted_.end();
      if (!wanted || services_.count(id.text())) continue;
      QLowEnergyService* s = controller_->createServiceObject(u, this);
      if (!s) continue;
      services_[id.text()] = s;
      serviceOrder_.push_back(id);
      watchService(s, id);
    }
    later([this](const PeripheralRef& self) { delegate().didDiscoverServices(self, std::nullopt); });
  });
  controller_->connectToDevice();
}

void QtPeripheral::retryLater() {
  if (retry_.isActive()) return;  // one attempt at a time
  // Where the central hears the device arrive, an attempt in between only costs wake-ups: the
  // longest pause is then a fallback for an arrival it could not hear.
  const int pause = retryPauseMs(failures_++);
  retry_.start(central_.hearsArrivalOf(id_) ? retryPauseMs(100) : pause);
}

// An attempt that ends quickly was refused by a device that is there: the link hears of it
// (and decides whether to try again). One that ran until the stack gave up found no device:
// it stays pending, and the next attempt starts when the device is heard or after the pause.
void QtPeripheral::attemptFailed(const QString& why) {
  constexpr qint64 kRefusedWithinMs = 2000;
  if (attemptClock_.isValid() && attemptClock_.elapsed() >= kRefusedWithinMs) return retryLater();
  // BlueZ refuses a connection at once while another program's is under way ("In Progress"), and
  // Qt has no word to tell that from the device refusing: for a moment, a connection the other
  // program makes is waited for and joined, rather than a failure said.
  if (!std::exchange(joinTried_, true)) {
    dropController();
    joinClock_.start();
    return waitToJoin(why);
  }
  refused(why);
}

void QtPeripheral::waitToJoin(const QString& why) {
  constexpr qint64 kJoinWithinMs = 1500;
  constexpr int kLookEveryMs = 100;
  if (link_ != Link::pending) return;
  if (central_.connectedNow(info_.address())) return attempt();
  if (joinClock_.elapsed() >= kJoinWithinMs) return refused(why);
  QTimer::singleShot(kLookEveryMs, this, [weak = weak_from_this(), epoch = epoch_, why] {
    if (auto self = weak.lock(); self && self->epoch_ == epoch) self->waitToJoin(why);
  });
}

void QtPeripheral::refused(const QString& why) {
  link_ = Link::none;
  refused_ = true;
  ++failures_;
  retry_.stop();
  central_.stopLookingFor(id_);
  dropController();
  useLock_.release();  // not using the device until it is asked for again
  later([this, why](const PeripheralRef& self) { delegate().didFailToConnect(self, describe(why)); });
}

void QtPeripheral::heard() {
  if (link_ == Link::pending && retry_.isActive() && !refused_) {
    retry_.stop();
    attempt();
  }
}

void QtPeripheral::radioLost() {
  ++epoch_;
  retry_.stop();
  link_ = Link::none;
  failures_ = 0;
  refused_ = false;
  dropController();
  useLock_.release();
}

void QtPeripheral::cancel() {
  retry_.stop();
  ++epoch_;  // nothing of the cancelled connection reaches the link any more
  refused_ = false;
  failures_ = 0;
  central_.stopLookingFor(id_);
  const Link was = link_;
  link_ = Link::none;
  clearServices();
  if (controller_) {
    controller_->disconnect(this);
    // A link another program made stays up for it, and so does one this process made that
    // another program listens on now: this process only lets go of it. (Nothing is left to end
    // after an earlier cancel.)
    if (was == Link::pending ||
        (was == Link::connected && ours_ && useLock_.alone() && !central_.othersListen(info_.address())))
      controller_->disconnectFromDevice();
    else if (was == Link::connected)
      letGo();
  }
  useLock_.release();
  if (was != Link::none) later([this](const PeripheralRef& self) { delegate().didDisconnect(self, std::nullopt); });
}

// Service objects belong to one connection; this object outlives many, so they go with it.
void QtPeripheral::clearServices() {
  for (auto& [uuid, s] : services_) {
    s->disconnect(this);
    s->deleteLater();
  }
  services_.clear();
  serviceOrder_.clear();
  reads_.clear();
}

// Qt's controller disconnects the device when it is destroyed, and for BlueZ that ends the link
// of every program sharing it. The controller of a link this process did not make is therefore
// let go, never destroyed: deaf to us, it goes with the process (one per such connection).
void QtPeripheral::letGo() {
  clearServices();
  if (!controller_) return;
  controller_->disconnect(this);
  controller_->setParent(nullptr);
  controller_ = nullptr;
}

void QtPeripheral::dropController() {
  if (!ours_ && link_ == Link::connected) return letGo();
  clearServices();
  if (!controller_) return;
  controller_->disconnect(this);
  controller_->deleteLater();
  controller_ = nullptr;
}

void QtPeripheral::discoverServices(const std::vector<BleUuid>& uuids) {
  if (!controller_ || link_ != Link::connected) return;
  wanted_ = uuids;
  controller_->discoverServices();
}

std::vector<Service> QtPeripheral::services() const {
  std::vector<Service> out;
  for (const auto& id : serviceOrder_) {
    Service s{id, {}};
    if (auto* q = serviceFor(id); q && q->state() == QLowEnergyService::RemoteServiceDiscovered)
      for (const auto& c : q->characteristics()) s.characteristics.push_back(toCharacteristic(c, id));
    out.push_back(std::move(s));
  }
  return out;
}

QLowEnergyService* QtPeripheral::serviceFor(const BleUuid& uuid) const {
  auto it = services_.find(uuid.text());
  return it == services_.end() ? nullptr : it->second;
}

Characteristic QtPeripheral::toCharacteristic(const QLowEnergyCharacteristic& c, const BleUuid& service) const {
  return {fromQt(c.uuid()), std::uint8_t(int(c.properties()) & 0xFF), service};
}

QLowEnergyCharacteristic QtPeripheral::findCharacteristic(const Characteristic& c, QLowEnergyService** owner) const {
  QLowEnergyService* s = serviceFor(c.service);
  if (owner) *owner = s;
  return s ? s->characteristic(toQt(c.uuid)) : QLowEnergyCharacteristic();
}

void QtPeripheral::watchService(QLowEnergyService* s, const BleUuid& id) {
  QObject::connect(s, &QLowEnergyService::stateChanged, this, [this, s, id](QLowEnergyService::ServiceState st) {
    if (st != QLowEnergyService::RemoteServiceDiscovered) return;
    Service service{id, {}};
    for (const auto& c : s->characteristics()) service.characteristics.push_back(toCharacteristic(c, id));
    later([this, service](const PeripheralRef& self) {
      delegate().didDiscoverCharacteristics(self, service, std::nullopt);
    });
  });
  QObject::connect(s, &QLowEnergyService::characteristicChanged, this,
                   [this, id](const QLowEnergyCharacteristic& c, const QByteArray& value) {
                     const Characteristic ch = toCharacteristic(c, id);
                     // A change while reads wait is the answer to the oldest of them.
                     if (auto it = reads_.find(ch.uuid.text());
                         it != reads_.end() && it->second.answeredByChange < it->second.pending)
                       ++it->second.answeredByChange;
                     deliverValue(ch, value);
                   });
  QObject::connect(s, &QLowEnergyService::characteristicRead, this,
                   [this, id](const QLowEnergyCharacteristic& c, const QByteArray& value) {
                     const Characteristic ch = toCharacteristic(c, id);
                     auto it = reads_.find(ch.uuid.text());
                     if (it == reads_.end() || it->second.pending == 0) return deliverValue(ch, value);
                     --it->second.pending;
                     const bool delivered = it->second.answeredByChange > 0;
                     if (delivered) --it->second.answeredByChange;
                     if (it->second.pending == 0) reads_.erase(it);
                     if (!delivered) deliverValue(ch, value);
                   });
  QObject::connect(s, &QLowEnergyService::characteristicWritten, this,
                   [this, id](const QLowEnergyCharacteristic& c, const QByteArray&) {
                     later([this, ch = toCharacteristic(c, id)](const PeripheralRef& self) {
                       delegate().didWriteValue(self, ch, std::nullopt);
                     });
                   });
  QObject::connect(s, &QLowEnergyService::descriptorWritten, this,
                   [this, id, s](const QLowEnergyDescriptor& d, const QByteArray&) {
                     if (d.uuid() != QBluetoothUuid(QBluetoothUuid::DescriptorType::ClientCharacteristicConfiguration))
                       return;
                     for (const auto& c : s->characteristics())
                       if (c.clientCharacteristicConfiguration() == d)
                         later([this, ch = toCharacteristic(c, id)](const PeripheralRef& self) {
                           delegate().didUpdateNotificationState(self, ch, std::nullopt);
                         });
                   });
  QObject::connect(s, &QLowEnergyService::errorOccurred, this, [this, id, s](QLowEnergyService::ServiceError e) {
    // Qt names the failed operation, not the characteristic: report it on the one still waiting.
    switch (e) {
      case QLowEnergyService::CharacteristicWriteError:
        later([this](const PeripheralRef& self) {
          delegate().didWriteValue(self, {}, describe(QStringLiteral("Writing failed.")));
        });
        break;
      case QLowEnergyService::CharacteristicReadError:
        for (const auto& c : s->characteristics())
          if (reads_.erase(fromQt(c.uuid()).text()))
            later([this, ch = toCharacteristic(c, id)](const PeripheralRef& self) {
              delegate().didUpdateValue(self, ch, {}, describe(QStringLiteral("Reading failed.")));
            });
        break;
      case QLowEnergyService::DescriptorWriteError:
        for (const auto& c : s->characteristics())
          if (c.properties() & (QLowEnergyCharacteristic::Notify | QLowEnergyCharacteristic::Indicate))
            later([this, ch = toCharacteristic(c, id)](const PeripheralRef& self) {
              delegate().didUpdateNotificationState(self, ch,
                                                    describe(QStringLiteral("Notifications could not be enabled.")));
            });
        break;
      default:
        break;
    }
  });
}

void QtPeripheral::discoverCharacteristics(const Service& service) {
  QLowEnergyService* s = serviceFor(service.uuid);
  if (!s) return;
  if (s->state() == QLowEnergyService::RemoteServiceDiscovered) {
    Service full{service.uuid, {}};
    for (const auto& c : s->characteristics()) full.characteristics.push_back(toCharacteristic(c, service.uuid));
    later([this, full](const PeripheralRef& self) { delegate().didDiscoverCharacteristics(self, full, std::nullopt); });
    return;
  }
  s->discoverDetails(QLowEnergyService::SkipValueDiscovery);
}

void QtPeripheral::setNotifyValue(bool enabled, const Characteristic& c) {
  QLowEnergyService* s = nullptr;
  const QLowEnergyCharacteristic q = findCharacteristic(c, &s);
  const QLowEnergyDescriptor cccd = q.isValid() ? q.clientCharacteristicConfiguration() : QLowEnergyDescriptor();
  if (!s || !cccd.isValid()) {
    later([this, c](const PeripheralRef& self) {
      delegate().didUpdateNotificationState(self, c, describe(QStringLiteral("The characteristic cannot notify.")));
    });
    return;
  }
  const bool indicate = !(q.properties() & QLowEnergyCharacteristic::Notify);
  s->writeDescriptor(cccd, enabled ? (indicate ? QLowEnergyCharacteristic::CCCDEnableIndication
                                               : QLowEnergyCharacteristic::CCCDEnableNotification)
                                   : QLowEnergyCharacteristic::CCCDDisable);
}

void QtPeripheral::readValue(const Characteristic& c) {
  QLowEnergyService* s = nullptr;
  const QLowEnergyCharacteristic q = findCharacteristic(c, &s);
  if (!s || !q.isValid()) {
    later([this, c](const PeripheralRef& self) {
      delegate().didUpdateValue(self, c, {}, describe(QStringLiteral("The characteristic is gone.")));
    });
    return;
  }
  ++reads_[c.uuid.text()].pending;
  s->readCharacteristic(q);
}

void QtPeripheral::writeValue(const Bytes& value, const Characteristic& c, WriteType type) {
  QLowEnergyService* s = nullptr;
  const QLowEnergyCharacteristic q = findCharacteristic(c, &s);
  if (!s || !q.isValid()) {
    // Without response too: the link hears that the frame never left.
    later([this, c](const PeripheralRef& self) {
      delegate().didWriteValue(self, c, describe(QStringLiteral("The characteristic is gone.")));
    });
    return;
  }
  s->writeCharacteristic(
      q, qbytes(value),
      type == WriteType::withResponse ? QLowEnergyService::WriteWithResponse : QLowEnergyService::WriteWithoutResponse);
}

}  // namespace corvane
