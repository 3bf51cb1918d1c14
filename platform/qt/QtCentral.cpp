#include "QtCentral.h"

#include "DeviceAddress.h"

#include "QtPeripheral.h"

#include <QDBusMessage>

#if defined(Q_OS_LINUX)
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#endif

namespace corvane {

namespace {
// What BlueZ knows of a device (its Device1 properties), empty when it knows nothing.
QVariantMap deviceProperties(const QBluetoothAddress& address) {
#if defined(Q_OS_LINUX)
  for (const auto& interfaces : bluezObjects()) {
    QVariantMap device = interfaces.value(QStringLiteral("org.bluez.Device1"));
    if (QBluetoothAddress(device.value(QStringLiteral("Address")).toString()) == address) return device;
  }
#else
  Q_UNUSED(address);
#endif
  return {};
}

// The name BlueZ remembers for a device it has met before, so that a saved device keeps its
// name (and with it its model) when it is connected without being scanned for first.
QString rememberedName(const QBluetoothAddress& address) {
  return deviceProperties(address).value(QStringLiteral("Name")).toString();
}

}  // namespace

bool QtCentral::connectedNow(const QBluetoothAddress& address) {
  return deviceProperties(address).value(QStringLiteral("Connected")).toBool();
}

Uuid QtCentral::identifierForAddress(const QBluetoothAddress& address) {
  return corvane::identifierForAddress(address.toUInt64());
}

std::optional<QBluetoothAddress> QtCentral::addressForIdentifier(const Uuid& id) {
  if (auto a = addressInIdentifier(id)) return QBluetoothAddress(*a);
  return std::nullopt;
}

QtCentral::QtCentral(CentralDelegate& delegate, QObject* parent) : QObject(parent), delegate_(delegate) {
  adapterCheck_.setSingleShot(true);
  adapterCheck_.setInterval(100);
  QObject::connect(&adapterCheck_, &QTimer::timeout, this, [this] {
    setUpAdapter();
    radioChanged();
  });
  setUpAdapter();
  watchAdapters();
#if defined(Q_OS_LINUX)
  QObject::connect(&listener_, &BluezListener::heard, this,
                   [this](const QBluetoothAddress& address, const QString& name) {
                     auto it = known_.find(identifierForAddress(address));
                     if (it == known_.end() || !sought_.count(it->first)) return;
                     QBluetoothDeviceInfo info(address, name, 0);
                     info.setCoreConfigurations(QBluetoothDeviceInfo::LowEnergyCoreConfiguration);
                     it->second->updateInfo(info);  // a name only replaces none
                     it->second->heard();
                   });
#endif
  // Like every stack, the first radio state is reported after construction.
  QMetaObject::invokeMethod(
      this, [this] { radioChanged(); }, Qt::QueuedConnection);
}

void QtCentral::setUpAdapter() {
#if defined(Q_OS_LINUX)
  // A restarted bluetoothd (same adapter path) has forgotten this process's discovery: listen anew.
  listener_.stop();
#endif
  if (agent_) {
    agent_->disconnect(this);
    agent_->stop();
    agent_->deleteLater();
    agent_ = nullptr;
  }
  local_.reset();
  // No adapter at all: the radio counts as unsupported and nothing else is set up.
  adapterPresent_ = !QBluetoothLocalDevice::allDevices().isEmpty();
  if (adapterPresent_) {
    local_ = std::make_unique<LocalAdapter>();
    adapterPresent_ = local_->isValid();
  }
  if (!adapterPresent_) return;
  QObject::connect(local_.get(), &LocalAdapter::hostModeStateChanged, this, [this] { radioChanged(); });
  agent_ = new QBluetoothDeviceDiscoveryAgent(this);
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

void QtCentral::watchAdapters() {
#if defined(Q_OS_LINUX)
  // BlueZ adds and removes adapters through its object manager, and a restarted bluetoothd
  // first loses and then takes the bus name again: either way, start from the adapter there is.
  auto bus = QDBusConnection::systemBus();
  auto* watcher =
      new QDBusServiceWatcher(QStringLiteral("org.bluez"), bus, QDBusServiceWatcher::WatchForOwnerChange, this);
  QObject::connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, [this] { adapterReplaced(); });
  for (const char* member : {"InterfacesAdded", "InterfacesRemoved"})
    bus.connect(QStringLiteral("org.bluez"), QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                QLatin1String(member), this, SLOT(objectsChanged(QDBusMessage)));
#endif
}

void QtCentral::objectsChanged(const QDBusMessage& message) {
#if defined(Q_OS_LINUX)
  // Adapters live at /org/bluez/<name>; devices and their attributes further down.
  const QString path = message.arguments().value(0).value<QDBusObjectPath>().path();
  if (path.count(QLatin1Char('/')) != 3) return;
  // An adapter that has gone is gone now, not after the look below: say so at once.
  if (message.member() == QLatin1String("InterfacesRemoved") &&
      message.arguments().value(1).toStringList().contains(QStringLiteral("org.bluez.Adapter1")) && adapterPresent_) {
    adapterPresent_ = false;
    radioChanged();
  }
  adapterReplaced();
#else
  Q_UNUSED(message);
#endif
}

void QtCentral::adapterReplaced() {
  // A burst of changes (an adapter and its devices) is looked at once, when it is over.
  if (adapterCheck_.isActive()) return;
  adapterCheck_.start();
}

QtCentral::~QtCentral() {
  adapterCheck_.stop();
  // Nothing is wanted any more: cancelling the connections below must not start listening again.
  scanning_ = false;
  sought_.clear();
#if defined(Q_OS_LINUX)
  listener_.stop();
#endif
  if (agent_) agent_->stop();
  for (auto& [id, p] : known_) p->cancel();
}

CentralState QtCentral::state() const {
  if (!adapterPresent_) return CentralState::unsupported;
  if (local_->hostMode() != QBluetoothLocalDevice::HostPoweredOff) return CentralState::poweredOn;
  // Qt also says "off" for an adapter that has just vanished, before its removal reaches us.
  if (QBluetoothLocalDevice::allDevices().isEmpty()) {
    adapterPresent_ = false;
    return CentralState::unsupported;
  }
  return CentralState::poweredOff;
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
#if defined(Q_OS_LINUX)
  return sought_.count(id) && (listener_.listening() || (scanning_ && agent_ && agent_->isActive()));
#else
  Q_UNUSED(id);
  return false;
#endif
}

void QtCentral::updateDiscovery() {
  if (!agent_) return;
  const bool on = state() == CentralState::poweredOn;
#if defined(Q_OS_LINUX)
  // The link's scan hears everyone (the sought devices too); a pending connection alone only
  // listens for its device. The one that ends goes first: both share this process's discovery.
  const bool wanted = scanning_ && on;
  std::set<quint64> listenFor;
  if (on && !wanted)
    for (const Uuid& id : sought_)
      if (auto a = addressInIdentifier(id)) listenFor.insert(*a);
  if (!wanted && agent_->isActive()) agent_->stop();
  listener_.listen(local_ ? local_->path() : QString(), listenFor);
#else
  const bool wanted = (scanning_ || !sought_.empty()) && on;
  if (!wanted && agent_->isActive()) agent_->stop();
#endif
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
  QBluetoothDeviceInfo info(*address, rememberedName(*address), 0);
  info.setCoreConfigurations(QBluetoothDeviceInfo::LowEnergyCoreConfiguration);
  auto p = std::make_shared<QtPeripheral>(*this, info, identifier);
  known_.emplace(identifier, p);
  return {p};
}

}  // namespace corvane
