/*
 * Mirrors BlueZ's object tree in objects_ without ever blocking on the daemon. An asynchronous
 * list replaces the whole map, and the object manager's and properties signals patch it between
 * lists. epoch_ ties each answer to its request, so a late one cannot overwrite newer state. The
 * lookups read only the map, and the change signals are emitted after it has been updated, so a
 * slot may query the tree directly.
 */
#include "BluezObjectTree.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>

namespace corvane {

const QString BluezObjectTree::kAdapter = QStringLiteral("org.bluez.Adapter1");
const QString BluezObjectTree::kDevice = QStringLiteral("org.bluez.Device1");
const QString BluezObjectTree::kCharacteristic = QStringLiteral("org.bluez.GattCharacteristic1");

namespace {
const QString kBluez = QStringLiteral("org.bluez");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kObjectManager = QStringLiteral("org.freedesktop.DBus.ObjectManager");

// What arrives on the bus is read as far as it has the expected shape, and no further.
BluezObjects readObjects(const QDBusArgument& in) {
  // A reply of another type casts to an empty QDBusArgument, which is not a map either; both give
  // an empty tree.
  BluezObjects found;
  if (in.currentType() != QDBusArgument::MapType) return found;
  in.beginMap();
  while (!in.atEnd()) {
    QDBusObjectPath path;
    QMap<QString, QVariantMap> interfaces;
    in.beginMapEntry();
    in >> path >> interfaces;
    in.endMapEntry();
    found.insert(path.path(), interfaces);
  }
  in.endMap();
  return found;
}

// /org/bluez/hci0 has three slashes; a device below it, /org/bluez/hci0/dev_..., has four.
bool isAdapterPath(const QString& path) { return path.count(QLatin1Char('/')) == 3; }
}  // namespace

BluezObjectTree::BluezObjectTree(QObject* parent) : QObject(parent) {
  auto bus = QDBusConnection::systemBus();
  // One shot per failure: list() stops the timer and listed() starts it again only if that attempt
  // fails too.
  relist_.setSingleShot(true);
  relist_.setInterval(2000);
  connect(&relist_, &QTimer::timeout, this, [this] { list(); });
  // A restarted bluetoothd loses its name and takes it again, with a new tree.
  auto* watcher = new QDBusServiceWatcher(kBluez, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
  connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
          [this](const QString&, const QString&, const QString& owner) { ownerChanged(owner); });
  // These subscriptions are made before the first list is requested, so an object that appears
  // after BlueZ has put its reply together still reaches the tree as a signal.
  bus.connect(kBluez, QStringLiteral("/"), kObjectManager, QStringLiteral("InterfacesAdded"), this,
              SLOT(interfacesAdded(QDBusMessage)));
  bus.connect(kBluez, QStringLiteral("/"), kObjectManager, QStringLiteral("InterfacesRemoved"), this,
              SLOT(interfacesRemoved(QDBusMessage)));
  // The adapters' properties wherever they are (a handful of objects, rarely changing).
  bus.connect(kBluez, QString(), kProperties, QStringLiteral("PropertiesChanged"), {kAdapter}, QString(), this,
              SLOT(propertiesChanged(QDBusMessage)));
  // From the loop, so that whoever made the tree hears the first list.
  QMetaObject::invokeMethod(
      this, [this] { list(); }, Qt::QueuedConnection);
}

BluezObjectTree::~BluezObjectTree() {
  auto bus = QDBusConnection::systemBus();
  bus.disconnect(kBluez, QStringLiteral("/"), kObjectManager, QStringLiteral("InterfacesAdded"), this,
                 SLOT(interfacesAdded(QDBusMessage)));
  bus.disconnect(kBluez, QStringLiteral("/"), kObjectManager, QStringLiteral("InterfacesRemoved"), this,
                 SLOT(interfacesRemoved(QDBusMessage)));
  // The empty path and the Adapter1 argument filter have to repeat those given to connect, or the
  // subscription is not matched.
  bus.disconnect(kBluez, QString(), kProperties, QStringLiteral("PropertiesChanged"), {kAdapter}, QString(), this,
                 SLOT(propertiesChanged(QDBusMessage)));
  for (const QString& path : std::as_const(followed_))
    bus.disconnect(kBluez, path, kProperties, QStringLiteral("PropertiesChanged"), this,
                   SLOT(propertiesChanged(QDBusMessage)));
}

void BluezObjectTree::list() {
  relist_.stop();
  auto bus = QDBusConnection::systemBus();
  if (!bus.isConnected()) {
    // No system bus at all (a container, a build machine): no BlueZ, and no call would ever end.
    ++epoch_;
    // An empty map with loaded_ set tells callers that there is nothing, as opposed to nothing
    // being known yet.
    objects_.clear();
    loaded_ = true;
    emit adaptersChanged();
    emit devicesChanged();
    return;
  }
  auto call =
      QDBusMessage::createMethodCall(kBluez, QStringLiteral("/"), kObjectManager, QStringLiteral("GetManagedObjects"));
  // The watcher is a child of the tree, so if the tree goes first the callback never runs on a
  // dead object.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, listTimeoutMs_), this);
  // The number is raised as the request goes out and captured with it. If this list is 4 and the
  // daemon changes hands meanwhile, epoch_ moves to 5 and answer 4 is dropped in listed().
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, epoch = ++epoch_] {
    watcher->deleteLater();
    listed(watcher->reply(), epoch);
  });
}

void BluezObjectTree::listed(const QDBusMessage& reply, int epoch) {
  if (epoch != epoch_) return;  // a newer list is on its way
  // A timeout arrives as an error message, not as a reply. On success errorName() is empty, so
  // refused_ clears itself with the first list that is answered.
  const bool answered = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty();
  // A user the bus's policy leaves out of bluetoothd: asked again only when it changes hands.
  refused_ = reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.AccessDenied") ||
             reply.errorName() == QLatin1String("org.bluez.Error.NotAuthorized");
  if (answered) {
    // The list is stored with every interface BlueZ reported; the filter in interfacesAdded()
    // applies only to later arrivals. Lookups therefore have to check for the interface they want.
    objects_ = readObjects(qvariant_cast<QDBusArgument>(reply.arguments().first()));
  } else {
    objects_.clear();
    // Not there at all: its arrival on the bus brings the next list. There but silent (hung, or
    // busy starting): asked again shortly.
    if (reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") && !refused_) relist_.start();
  }
  // Set after a failed list as well, and not reset when the daemon restarts: it says that an
  // answer or a failure has been seen, not that objects_ has content.
  loaded_ = true;
  emit adaptersChanged();
  emit devicesChanged();
}

void BluezObjectTree::ownerChanged(const QString& owner) {
  // What the old daemon had is gone with it; the new one is listed from scratch.
  objects_.clear();
  // Voids a list still in flight to the old daemon, whose answer would otherwise fill the map that
  // was just cleared.
  ++epoch_;
  relist_.stop();
  emit adaptersChanged();
  // An empty owner means the name was released. There is no one to ask then, and the next owner
  // brings this method round again.
  if (!owner.isEmpty()) list();
}

QString BluezObjectTree::adapterPath() const {
  for (auto it = objects_.begin(); it != objects_.end(); ++it)
    if (it->contains(kAdapter)) return it.key();  // QMap: in path order
  return {};
}

// Matches on the Address property, not on the path. If the device has an object under more than
// one adapter, the first by path wins, as in devicePath().
QVariantMap BluezObjectTree::device(const QBluetoothAddress& address) const {
  for (const auto& interfaces : objects_) {
    const auto it = interfaces.find(kDevice);
    if (it != interfaces.end() && QBluetoothAddress(it->value(QStringLiteral("Address")).toString()) == address)
      return *it;
  }
  return {};
}

QString BluezObjectTree::devicePath(const QBluetoothAddress& address) const {
  for (auto it = objects_.begin(); it != objects_.end(); ++it) {
    const auto device = it->find(kDevice);
    if (device != it->end() && QBluetoothAddress(device->value(QStringLiteral("Address")).toString()) == address)
      return it.key();
  }
  return {};
}

QStringList BluezObjectTree::notifiableCharacteristics(const QBluetoothAddress& address) const {
  const QString device = devicePath(address);
  QStringList found;
  if (device.isEmpty()) return found;
  // The closing slash leaves out the device's own object and keeps only what lies beneath it.
  const QString below = device + QLatin1Char('/');
  // Keys sharing a prefix are adjacent in a sorted map, so the walk starts at the first possible
  // key and ends at the first one outside the device.
  for (auto it = objects_.lowerBound(below); it != objects_.end() && it.key().startsWith(below); ++it) {
    const auto characteristic = it->find(kCharacteristic);
    // Only the presence of Notifying counts: a characteristic with the value false can notify but
    // is not doing so now.
    if (characteristic != it->end() && characteristic->contains(QStringLiteral("Notifying"))) found << it.key();
  }
  return found;
}

// The path is built from the address, so a device can be followed before BlueZ has an object for
// it: AA:BB:CC:DD:EE:FF on /org/bluez/hci0 gives /org/bluez/hci0/dev_AA_BB_CC_DD_EE_FF. Without a
// known adapter the request is not remembered, so call this once adapterPath() is not empty.
void BluezObjectTree::follow(const QBluetoothAddress& address) {
  const QString adapter = adapterPath();
  if (adapter.isEmpty()) return;
  followPath(adapter + QStringLiteral("/dev_") + address.toString().replace(QLatin1Char(':'), QLatin1Char('_')));
}

void BluezObjectTree::followPath(const QString& path) {
  // followed_ holds each subscribed path once, and the destructor walks it to disconnect them. It
  // outlives a daemon restart, unlike objects_.
  if (followed_.contains(path)) return;
  followed_.insert(path);
  QDBusConnection::systemBus().connect(kBluez, path, kProperties, QStringLiteral("PropertiesChanged"), this,
                                       SLOT(propertiesChanged(QDBusMessage)));
}

void BluezObjectTree::interfacesAdded(const QDBusMessage& message) {
  const auto args = message.arguments();
  if (args.size() < 2) return;
  const QString path = args.at(0).value<QDBusObjectPath>().path();
  if (path.isEmpty()) return;
  const auto interfaces = qdbus_cast<QMap<QString, QVariantMap>>(args.at(1));
  // Adapters, devices and characteristics are kept (services and descriptors are of no use here).
  if (!interfaces.contains(kAdapter) && !interfaces.contains(kDevice) && !interfaces.contains(kCharacteristic)) return;
  // Merges into an object already kept: an interface named in the signal gets its properties
  // replaced whole, and the others on that path stay.
  auto& kept = objects_[path];
  for (auto it = interfaces.begin(); it != interfaces.end(); ++it) kept.insert(it.key(), it.value());
  // A characteristic arriving alone changes what notifiableCharacteristics() returns but emits
  // nothing.
  if (interfaces.contains(kAdapter)) emit adaptersChanged();
  if (interfaces.contains(kDevice)) emit devicesChanged();
}

void BluezObjectTree::interfacesRemoved(const QDBusMessage& message) {
  const auto args = message.arguments();
  if (args.size() < 2) return;
  const QString path = args.at(0).value<QDBusObjectPath>().path();
  auto it = objects_.find(path);
  if (it == objects_.end()) return;
  const QStringList gone = args.at(1).toStringList();
  const bool adapterGone = gone.contains(kAdapter);
  const bool deviceGone = gone.contains(kDevice);
  for (const QString& name : gone) it->remove(name);
  // Erasing invalidates the iterator, so the test below goes by path.
  if (it->isEmpty()) objects_.erase(it);
  // The second half covers an adapter-level object that lost its last interface without Adapter1
  // being among the names removed.
  if (adapterGone || (isAdapterPath(path) && !objects_.contains(path))) emit adaptersChanged();
  if (deviceGone) emit devicesChanged();
}

void BluezObjectTree::propertiesChanged(const QDBusMessage& message) {
  const auto args = message.arguments();
  if (args.size() < 2) return;
  const QString interface = args.at(0).toString();
  if (interface != kAdapter && interface != kDevice) return;
  auto object = objects_.find(message.path());
  if (object == objects_.end() || !object->contains(interface)) return;  // not listed (yet)
  // A reference into the map, so that the edits below land in objects_ and not in a copy.
  QVariantMap& kept = (*object)[interface];
  const QVariantMap changed = qdbus_cast<QVariantMap>(args.at(1));
  // Only the changed values are sent: {Connected: true} overwrites that one entry and leaves
  // Address and the rest as listed.
  for (auto it = changed.begin(); it != changed.end(); ++it) kept.insert(it.key(), it.value());
  // The third argument names properties that changed without their new value being sent; they are
  // dropped so that no outdated value is read.
  if (args.size() >= 3)
    for (const QString& name : args.at(2).toStringList()) kept.remove(name);
  if (interface == kAdapter)
    emit adaptersChanged();
  else
    emit devicesChanged();
}

}  // namespace corvane
