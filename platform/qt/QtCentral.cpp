#include "QtCentral.h"

#include "DeviceAddress.h"
#include "QtPeripheral.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace corvane {

bool QtCentral::connectedNow(const QBluetoothAddress& address) const {
  return tree_.device(address).value(QStringLiteral("Connected")).toBool();
}

// BlueZ keeps a characteristic notifying while any client has a session on it: with this
// process's sessions ended, one still notifying is another program's. Asked of bluetoothd with a
// wait (this runs on the central's thread, never the window's); a daemon that does not answer
// counts as someone listening, so that a link is never cut on a guess.
bool QtCentral::othersListen(const QBluetoothAddress& address) {
  constexpr int kAnswerMs = 1000;
  const QString bluez = QStringLiteral("org.bluez");
  auto bus = QDBusConnection::systemBus();
  const QStringList characteristics = tree_.notifiableCharacteristics(address);
  const auto silent = [](const QDBusMessage& reply) {
    return reply.type() == QDBusMessage::ErrorMessage &&
           reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply");
  };
  for (const QString& path : characteristics) {
    // Refused when this process had no session there: nothing to end.
    const auto stop =
        QDBusMessage::createMethodCall(bluez, path, BluezObjectTree::kCharacteristic, QStringLiteral("StopNotify"));
    if (silent(bus.call(stop, QDBus::Block, kAnswerMs))) return true;
  }
  for (const QString& path : characteristics) {
    auto get = QDBusMessage::createMethodCall(bluez, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                              QStringLiteral("Get"));
    get.setArguments({BluezObjectTree::kCharacteristic, QStringLiteral("Notifying")});
    const QDBusMessage reply = bus.call(get, QDBus::Block, kAnswerMs);
    if (silent(reply)) return true;
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
        qvariant_cast<QDBusVariant>(reply.arguments().first()).variant().toBool())
      return true;
  }
  return false;
}

Uuid QtCentral::identifierForAddress(const QBluetoothAddress& address) {
  return corvane::identifierForAddress(address.toUInt64());
}

std::optional<QBluetoothAddress> QtCentral::addressForIdentifier(const Uuid& id) {
  if (auto a = addressInIdentifier(id)) return QBluetoothAddress(*a);
  return std::nullopt;
}

QtCentral::QtCentral(CentralDelegate& delegate, std::shared_ptr<KnownDevices> known, QObject* parent)
    : QObject(parent), delegate_(delegate), published_(std::move(known)) {
  adapterCheck_.setSingleShot(true);
  adapterCheck_.setInterval(100);
  QObject::connect(&adapterCheck_, &QTimer::timeout, this, [this] {
    setUpAdapter();
    radioChanged();
  });
  QObject::connect(&tree_, &BluezObjectTree::adaptersChanged, this, [this] { adaptersChanged(); });
  QObject::connect(&tree_, &BluezObjectTree::devicesChanged, this, [this] { publishKnown(); });
  QObject::connect(&listener_, &BluezListener::heard, this,
                   [this](const QBluetoothAddress& address, const QString& name) {
                     auto it = known_.find(identifierForAddress(address));
                     if (it == known_.end() || !sought_.count(it->first)) return;
                     QBluetoothDeviceInfo info(address, name, 0);
                     info.setCoreConfigurations(QBluetoothDeviceInfo::LowEnergyCoreConfiguration);
                     it->second->updateInfo(info);  // a name only replaces none
                     it->second->heard();
                   });
  // The first radio state is reported once BlueZ's objects are listed (the tree's first change).
}

// BlueZ's adapters changed: another adapter (or none, or a restarted bluetoothd's) is set up
// anew once a burst of changes is over; a change of power is the radio's state at once.
void QtCentral::adaptersChanged() {
  publishKnown();
  if (!tree_.loaded()) return;
  const QString path = tree_.adapterPath();
  if (path != adapterPath_ || reported_ == CentralState::unknown) {
    // An adapter that has gone is gone now, not after the pause: say so at once.
    if (path.isEmpty() && adapterPresent_) {
      adapterPresent_ = false;
      radioChanged();
    }
    if (!adapterCheck_.isActive()) adapterCheck_.start();
    return;
  }
  radioChanged();
}

void QtCentral::publishKnown() {
  if (!published_) return;
  std::map<std::uint64_t, std::string> names;
  for (const auto& interfaces : tree_.objects()) {
    const auto device = interfaces.find(BluezObjectTree::kDevice);
    if (device == interfaces.end()) continue;
    const QString name = device->value(QStringLiteral("Name")).toString();
    const QBluetoothAddress address(device->value(QStringLiteral("Address")).toString());
    if (!name.isEmpty() && !address.isNull()) names[address.toUInt64()] = name.toStdString();
  }
  std::lock_guard hold(published_->lock);
  published_->adapter = !tree_.adapterPath().isEmpty();
  published_->names = std::move(names);
}

bool QtCentral::powered() const { return tree_.adapter().value(QStringLiteral("Powered")).toBool(); }

void QtCentral::setUpAdapter() {
  // A restarted bluetoothd (same adapter path) has forgotten this process's discovery: listen anew.
  listener_.stop();
  if (agent_) {
    agent_->disconnect(this);
    agent_->stop();
    agent_->deleteLater();
    agent_ = nullptr;
  }
  // No adapter at all: the radio counts as unsupported and nothing else is set up.
  adapterPath_ = tree_.adapterPath();
  adapterPresent_ = !adapterPath_.isEmpty();
  if (!adapterPresent_) return;
  agent_ = new QBluetoothDeviceDiscoveryAgent(
      QBluetoothAddress(tree_.adapter().value(QStringLiteral("Address")).toString()), this);
  agent_->setLowEnergyDiscoveryTimeout(0);  // scan until stopped; the link times its scans
  QObject::connect(agent_, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this,
                   [this](const QBluetoothDeviceInfo& info) { sighted(info); });
  QObject::connect(agent_, &QBluetoothDeviceDiscoveryAgent::deviceUpdated, this,
                   [this](const QBluetoothDeviceInfo& info, QBluetoothDeviceInfo::Fields) { sighted(info); });
  // Discovery ends by itself when the adapter changes under it: start it again if wanted.
  QObject::connect(
      agent_, &QBluetoothDeviceDiscoveryAgent::finished, this, [this] { updateDiscovery(); }, Qt::QueuedConnection);
  QObject::connect(agent_, &QBluetoothDeviceDiscoveryAgent::errorOccurred, this,
                   [this] { QTimer::singleShot(1000, this, [this] { updateDiscovery(); }); });
}

// The radio state as the link sees it changes: an adapter that went off or away ends every
// connection silently (the link hears "off" and nothing else), one that is back is used again.
void QtCentral::radioChanged() {
  const CentralState now = state();
  if (now != CentralState::poweredOn) {
    scanning_ = false;  // the link scans again when it wants to
    for (auto& [id, p] : known_) p->radioLost();
    sought_.clear();
  }
  updateDiscovery();
  if (now == reported_) return;
  reported_ = now;
  delegate_.centralDidUpdateState();
}

QtCentral::~QtCentral() {
  adapterCheck_.stop();
  // Nothing is wanted any more: cancelling the connections below must not start listening again.
  scanning_ = false;
  sought_.clear();
  listener_.stop();
  if (agent_) agent_->stop();
  for (auto& [id, p] : known_) p->cancel();
}

CentralState QtCentral::state() const {
  if (!tree_.loaded()) return CentralState::unknown;
  if (tree_.refused()) return CentralState::unauthorized;
  if (!adapterPresent_ || tree_.adapterPath() != adapterPath_) return CentralState::unsupported;
  return powered() ? CentralState::poweredOn : CentralState::poweredOff;
}

void QtCentral::scanForPeripherals() {
  if (!agent_ || state() != CentralState::poweredOn) return;
  scanning_ = true;
  updateDiscovery();
}

void QtCentral::stopScan() {
  scanning_ = false;
  updateDiscovery();
}

void QtCentral::lookFor(const Uuid& id) {
  if (sought_.insert(id).second) updateDiscovery();
}

void QtCentral::stopLookingFor(const Uuid& id) {
  if (sought_.erase(id)) updateDiscovery();
}

bool QtCentral::hearsArrivalOf(const Uuid& id) const {
  return sought_.count(id) && (listener_.listening() || (scanning_ && agent_ && agent_->isActive()));
}

void QtCentral::updateDiscovery() {
  if (!agent_) return;
  const bool on = state() == CentralState::poweredOn;
  // The link's scan hears everyone (the sought devices too); a pending connection alone only
  // listens for its device. The one that ends goes first: both share this process's discovery.
  const bool wanted = scanning_ && on;
  std::set<quint64> listenFor;
  if (on && !wanted)
    for (const Uuid& id : sought_)
      if (auto a = addressInIdentifier(id)) listenFor.insert(*a);
  if (!wanted && agent_->isActive()) agent_->stop();
  listener_.listen(adapterPath_, listenFor);
  if (wanted && !agent_->isActive()) agent_->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
}

std::shared_ptr<QtPeripheral> QtCentral::peripheralFor(const QBluetoothDeviceInfo& info) {
  const Uuid id = info.deviceUuid().isNull()
                      ? identifierForAddress(info.address())
                      : *Uuid::parse(info.deviceUuid().toString(QUuid::WithoutBraces).toStdString());
  auto it = known_.find(id);
  if (it != known_.end()) {
    it->second->updateInfo(info);
    return it->second;
  }
  auto p = std::make_shared<QtPeripheral>(*this, info, id);
  known_.emplace(id, p);
  tree_.follow(info.address());
  return p;
}

void QtCentral::sighted(const QBluetoothDeviceInfo& info) {
  if (!(info.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration)) return;
  auto p = peripheralFor(info);
  // BlueZ lists the devices it remembers too, without a signal: only a device heard now counts.
  if (info.rssi() == 0) return;
  if (sought_.count(p->identifier())) p->heard();
  if (!scanning_) return;  // listening for a pending connection only
  std::optional<std::string> localName;
  if (!info.name().isEmpty()) localName = info.name().toStdString();
  // From the event loop: Qt reports what it already knows from inside start(), before the link
  // has even logged that it scans.
  QMetaObject::invokeMethod(
      this,
      [this, p, localName, rssi = info.rssi()] {
        if (scanning_) delegate_.didDiscoverPeripheral(p, localName, rssi);
      },
      Qt::QueuedConnection);
}

void QtCentral::connect(const PeripheralRef& peripheral) {
  if (auto p = std::dynamic_pointer_cast<QtPeripheral>(peripheral)) p->startConnecting();
}

void QtCentral::cancelPeripheralConnection(const PeripheralRef& peripheral) {
  if (auto p = std::dynamic_pointer_cast<QtPeripheral>(peripheral)) p->cancel();
}

std::vector<PeripheralRef> QtCentral::retrievePeripherals(const Uuid& identifier) {
  if (auto it = known_.find(identifier); it != known_.end()) return {it->second};
  // A device saved in an earlier run: rebuilt from the address its identifier carries.
  auto address = addressForIdentifier(identifier);
  if (!address || !adapterPresent_) return {};
  // The name BlueZ remembers for a device it has met before, so that a saved device keeps its
  // name (and with it its model) when it is connected without being scanned for first.
  QBluetoothDeviceInfo info(*address, tree_.device(*address).value(QStringLiteral("Name")).toString(), 0);
  info.setCoreConfigurations(QBluetoothDeviceInfo::LowEnergyCoreConfiguration);
  auto p = std::make_shared<QtPeripheral>(*this, info, identifier);
  known_.emplace(identifier, p);
  tree_.follow(*address);
  return {p};
}

}  // namespace corvane
