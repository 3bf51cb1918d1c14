#include "BluezListener.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>

namespace corvane {

namespace {
const QString kBluez = QStringLiteral("org.bluez");
const QString kAdapter = QStringLiteral("org.bluez.Adapter1");
const QString kDevice = QStringLiteral("org.bluez.Device1");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kObjectManager = QStringLiteral("org.freedesktop.DBus.ObjectManager");

// A connection of its own: BlueZ keeps one discovery session per client, and Qt's discovery
// agent (the link's own scans) has the shared connection.
QDBusConnection bus() {
  return QDBusConnection::connectToBus(QDBusConnection::SystemBus, QStringLiteral("corvane-listener"));
}

QDBusPendingCall callAdapter(const QString& adapterPath, const QString& method, const QVariantList& arguments = {}) {
  auto call = QDBusMessage::createMethodCall(kBluez, adapterPath, kAdapter, method);
  call.setArguments(arguments);
  return bus().asyncCall(call);
}
}  // namespace

BluezListener::BluezListener(QObject* parent) : QObject(parent) {
  retry_.setSingleShot(true);
  retry_.setInterval(1000);
  connect(&retry_, &QTimer::timeout, this, [this] {
    if (!adapterPath_.isEmpty()) startDiscovery();
  });
}

BluezListener::~BluezListener() { stop(); }

QString BluezListener::devicePath(quint64 address) const {
  return adapterPath_ + QStringLiteral("/dev_") +
         QBluetoothAddress(address).toString().replace(QLatin1Char(':'), QLatin1Char('_'));
}

void BluezListener::listen(const QString& adapterPath, const std::set<quint64>& devices) {
  const QString path = devices.empty() ? QString() : adapterPath;
  if (path != adapterPath_) {
    // Another adapter (or none): everything followed on the old one goes.
    for (quint64 a : std::set<quint64>(sought_)) unfollow(a);
    if (!adapterPath_.isEmpty()) {
      bus().disconnect(kBluez, QStringLiteral("/"), kObjectManager, QStringLiteral("InterfacesAdded"), this,
                       SLOT(objectAdded(QDBusMessage)));
      callAdapter(adapterPath_, QStringLiteral("StopDiscovery"));
    }
    ++epoch_;  // what the old session still answers is stale
    started_ = false;
    retry_.stop();
    adapterPath_ = path;
    if (adapterPath_.isEmpty()) return;
    // A device BlueZ has not met before appears as a new object when it is first heard.
    bus().connect(kBluez, QStringLiteral("/"), kObjectManager, QStringLiteral("InterfacesAdded"), this,
                  SLOT(objectAdded(QDBusMessage)));
    startDiscovery();
  }
  for (quint64 a : std::set<quint64>(sought_))
    if (!devices.count(a)) unfollow(a);
  for (quint64 a : devices)
    if (!sought_.count(a)) follow(a);
}

void BluezListener::startDiscovery() {
  // Low energy only, and an advertisement repeated unchanged is no news.
  QVariantMap filter{{QStringLiteral("Transport"), QStringLiteral("le")}, {QStringLiteral("DuplicateData"), false}};
  callAdapter(adapterPath_, QStringLiteral("SetDiscoveryFilter"), {filter});
  auto* watcher = new QDBusPendingCallWatcher(callAdapter(adapterPath_, QStringLiteral("StartDiscovery")), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, epoch = epoch_] {
    watcher->deleteLater();
    if (epoch != epoch_) return;
    started_ = !watcher->isError();
    // Refused (the adapter not ready yet, or our last session still stopping): again shortly.
    if (!started_) retry_.start();
  });
}

void BluezListener::follow(quint64 address) {
  sought_.insert(address);
  bus().connect(kBluez, devicePath(address), kProperties, QStringLiteral("PropertiesChanged"), this,
                SLOT(deviceChanged(QDBusMessage)));
  askHeard(address);
}

void BluezListener::unfollow(quint64 address) {
  sought_.erase(address);
  bus().disconnect(kBluez, devicePath(address), kProperties, QStringLiteral("PropertiesChanged"), this,
                   SLOT(deviceChanged(QDBusMessage)));
}

// A device heard before listening began (another program's discovery) has its RSSI already: no
// change of it may come.
void BluezListener::askHeard(quint64 address) {
  auto call = QDBusMessage::createMethodCall(kBluez, devicePath(address), kProperties, QStringLiteral("GetAll"));
  call.setArguments({kDevice});
  auto* watcher = new QDBusPendingCallWatcher(bus().asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, path = devicePath(address)] {
    watcher->deleteLater();
    const QDBusMessage reply = watcher->reply();
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
      report(path, qdbus_cast<QVariantMap>(reply.arguments().first()));
  });
}

// Heard now: a device object with an RSSI, on a path asked for; or one that another program
// has just connected (it stops advertising then).
void BluezListener::report(const QString& path, const QVariantMap& device) {
  if (!device.contains(QStringLiteral("RSSI")) && !device.value(QStringLiteral("Connected")).toBool()) return;
  for (quint64 a : sought_)
    if (devicePath(a) == path) return emit heard(QBluetoothAddress(a), device.value(QStringLiteral("Name")).toString());
}

void BluezListener::deviceChanged(const QDBusMessage& message) {
  // Only what the bus daemon says BlueZ sent, on a path asked for.
  const auto args = message.arguments();
  if (args.size() < 2 || args.at(0).toString() != kDevice) return;
  report(message.path(), qdbus_cast<QVariantMap>(args.at(1)));
}

void BluezListener::objectAdded(const QDBusMessage& message) {
  const auto args = message.arguments();
  if (args.size() < 2) return;
  report(args.at(0).value<QDBusObjectPath>().path(), qdbus_cast<QMap<QString, QVariantMap>>(args.at(1)).value(kDevice));
}

}  // namespace corvane
