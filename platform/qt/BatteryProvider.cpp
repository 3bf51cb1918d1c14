/*
 * Publishes one device's battery level on D-Bus, so that BlueZ can take it from here as from a
 * battery provider. update() starts an asynchronous lookup of the device among BlueZ's objects;
 * its answer leads to provide(), which announces an object under kRootPath and registers that root
 * with the device's adapter. From then on handleMessage() answers reads of the object, and
 * withdraw() takes it back. A non-empty object_ is the shared sign that something is published,
 * and lookups_ tells a current answer from an outdated one.
 */
#include "BatteryProvider.h"

#include <algorithm>

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include "DeviceAddress.h"

namespace corvane {

namespace {
using InterfaceMap = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, InterfaceMap>;
const QString kObjectManager = QStringLiteral("org.freedesktop.DBus.ObjectManager");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kProviderInterface = QStringLiteral("org.bluez.BatteryProvider1");
const QString kManagerInterface = QStringLiteral("org.bluez.BatteryProviderManager1");
}  // namespace
}  // namespace corvane

// The macro specializes a Qt template and so must stand at global scope, which is why the
// namespace is closed before it and opened again after.
Q_DECLARE_METATYPE(corvane::InterfaceMap)
Q_DECLARE_METATYPE(corvane::ManagedObjects)

namespace corvane {

// The two map types must be registered before a message carries them, or QtDBus can neither write
// them nor read BlueZ's reply. SubPath brings calls for the root and for every path below it to
// handleMessage(), so the device's object needs no registration of its own.
BatteryProvider::BatteryProvider(QDBusConnection bus, QObject* parent)
    : QDBusVirtualObject(parent), bus_(std::move(bus)) {
  qDBusRegisterMetaType<InterfaceMap>();
  qDBusRegisterMetaType<ManagedObjects>();
  if (bus_.isConnected()) bus_.registerVirtualObject(QString::fromLatin1(kRootPath), this, QDBusConnection::SubPath);
}

// Withdraws first, while the root path is still registered, then gives up the path.
BatteryProvider::~BatteryProvider() {
  withdraw();
  if (bus_.isConnected()) bus_.unregisterObject(QString::fromLatin1(kRootPath), QDBusConnection::UnregisterTree);
}

// Without an address or a percentage nothing stays published. The same address only changes the
// level; another address withdraws the old object and starts a new lookup.
void BatteryProvider::update(std::optional<std::uint64_t> address, std::optional<int> percentage) {
  if (!bus_.isConnected()) return;
  if (!address || !percentage) {
    address_.reset();
    // Makes the answer of a lookup still under way outdated: one started as number 4 finds 5 here
    // and is dropped, so it cannot publish a device already given up.
    ++lookups_;
    withdraw();
    return;
  }
  // Clamped before the comparison, so 130 after 100 counts as no change and sends no signal.
  const int level = std::clamp(*percentage, 0, 100);
  if (address_ == address) {
    if (level == percentage_) return;
    percentage_ = level;
    if (object_.isEmpty()) return;  // the lookup is still on its way and will use it
    QDBusMessage changed = QDBusMessage::createSignal(object_, kProperties, QStringLiteral("PropertiesChanged"));
    // The level goes out as uchar because the property's D-Bus type is a byte (y); an int would
    // travel as another type. The empty list says that no property was invalidated.
    changed << kProviderInterface << QVariantMap{{QStringLiteral("Percentage"), QVariant::fromValue(uchar(level))}}
            << QStringList();
    bus_.send(changed);
    return;
  }
  // Must come before the new level is stored, since withdraw() sets percentage_ back to -1.
  withdraw();
  address_ = address;
  percentage_ = level;
  // BlueZ's object of the device and its adapter, from what BlueZ has.
  const int lookup = ++lookups_;
  const QString wanted = QString::fromStdString(addressText(*address));
  auto call = QDBusMessage::createMethodCall(QStringLiteral("org.bluez"), QStringLiteral("/"), kObjectManager,
                                             QStringLiteral("GetManagedObjects"));
  // The call does not block; it gives up after 5000 ms. With this object as parent and as context,
  // the handler cannot run once the provider is gone.
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, 5000), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, lookup, wanted](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    const QDBusPendingReply<ManagedObjects> reply = *w;
    if (lookup != lookups_ || !reply.isValid()) return;
    const ManagedObjects objects = reply.value();
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
      // An object that is no device gives an empty map here, and so an empty address to compare.
      const QVariantMap device = it.value().value(QStringLiteral("org.bluez.Device1"));
      if (device.value(QStringLiteral("Address")).toString().compare(wanted, Qt::CaseInsensitive) != 0) continue;
      const QString adapter = qvariant_cast<QDBusObjectPath>(device.value(QStringLiteral("Adapter"))).path();
      // The adapter must offer the manager interface to take a registration. managerMissing_ keeps
      // the signal to one until provide() finds a manager again.
      if (!objects.value(QDBusObjectPath(adapter)).contains(kManagerInterface)) {
        if (!managerMissing_) {
          managerMissing_ = true;
          emit managerFoundMissing();
        }
        return;
      }
      provide(it.key().path(), adapter);
      return;
    }
  });
}

void BatteryProvider::provide(const QString& devicePath, const QString& adapterPath) {
  if (managerMissing_) {
    managerMissing_ = false;
    emit managerFound();
  }
  devicePath_ = devicePath;
  adapterPath_ = adapterPath;
  // Keeps the last segment of BlueZ's path with its slash: /org/bluez/hci0/dev_X becomes kRootPath
  // followed by /dev_X.
  object_ = QString::fromLatin1(kRootPath) + devicePath.mid(devicePath.lastIndexOf(QLatin1Char('/')));
  QDBusMessage added =
      QDBusMessage::createSignal(QString::fromLatin1(kRootPath), kObjectManager, QStringLiteral("InterfacesAdded"));
  added << QVariant::fromValue(QDBusObjectPath(object_))
        << QVariant::fromValue(InterfaceMap{{kProviderInterface, properties()}});
  bus_.send(added);
  auto call = QDBusMessage::createMethodCall(QStringLiteral("org.bluez"), adapterPath_, kManagerInterface,
                                             QStringLiteral("RegisterBatteryProvider"));
  call << QVariant::fromValue(QDBusObjectPath(QString::fromLatin1(kRootPath)));
  // object_ is set by now, so when BlueZ asks for the managed objects in return, handleMessage()
  // has one to list. The result of the call is not read.
  bus_.asyncCall(call);
}

// Does nothing when nothing is published, so it may be called at any time. address_ is left to the
// caller.
void BatteryProvider::withdraw() {
  if (object_.isEmpty()) return;
  QDBusMessage removed =
      QDBusMessage::createSignal(QString::fromLatin1(kRootPath), kObjectManager, QStringLiteral("InterfacesRemoved"));
  removed << QVariant::fromValue(QDBusObjectPath(object_)) << QStringList{kProviderInterface};
  bus_.send(removed);
  auto call = QDBusMessage::createMethodCall(QStringLiteral("org.bluez"), adapterPath_, kManagerInterface,
                                             QStringLiteral("UnregisterBatteryProvider"));
  call << QVariant::fromValue(QDBusObjectPath(QString::fromLatin1(kRootPath)));
  bus_.asyncCall(call);
  // Cleared only after both messages are built, as they need the path.
  object_.clear();
  devicePath_.clear();
  percentage_ = -1;
}

QVariantMap BatteryProvider::properties() const {
  // percentage_ may be -1, which as uchar would read 255; the clamp makes it 0.
  return {{QStringLiteral("Device"), QVariant::fromValue(QDBusObjectPath(devicePath_))},
          {QStringLiteral("Percentage"), QVariant::fromValue(uchar(std::clamp(percentage_, 0, 100)))},
          {QStringLiteral("Source"), QStringLiteral("Corvane")}};
}

// Gives only the interfaces of a path, empty for an unknown one; handleMessage() adds the
// enclosing node and the child's name.
QString BatteryProvider::introspect(const QString& path) const {
  if (path == QLatin1String(kRootPath))
    return QStringLiteral(
        "<interface name=\"org.freedesktop.DBus.ObjectManager\"><method name=\"GetManagedObjects\">"
        "<arg type=\"a{oa{sa{sv}}}\" direction=\"out\"/></method>"
        "<signal name=\"InterfacesAdded\"><arg type=\"o\"/><arg type=\"a{sa{sv}}\"/></signal>"
        "<signal name=\"InterfacesRemoved\"><arg type=\"o\"/><arg type=\"as\"/></signal></interface>");
  if (!object_.isEmpty() && path == object_)
    return QStringLiteral(
        "<interface name=\"org.bluez.BatteryProvider1\"><property name=\"Device\" type=\"o\" access=\"read\"/>"
        "<property name=\"Percentage\" type=\"y\" access=\"read\"/><property name=\"Source\" type=\"s\" "
        "access=\"read\"/>"
        "</interface>");
  return {};
}

bool BatteryProvider::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
  const QString path = message.path();
  if (path == QLatin1String(kRootPath) && message.interface() == kObjectManager &&
      message.member() == QLatin1String("GetManagedObjects")) {
    ManagedObjects objects;
    // Before a lookup has succeeded the reply is an empty map, not an error.
    if (!object_.isEmpty()) objects.insert(QDBusObjectPath(object_), InterfaceMap{{kProviderInterface, properties()}});
    return connection.send(message.createReply(QVariant::fromValue(objects)));
  }
  if (!object_.isEmpty() && path == object_ && message.interface() == kProperties) {
    const QVariantList args = message.arguments();
    if (message.member() == QLatin1String("GetAll") && args.value(0).toString() == kProviderInterface)
      return connection.send(message.createReply(properties()));
    // An unknown property name falls through to the error at the end, as does Set, since the
    // properties are read-only.
    if (message.member() == QLatin1String("Get") && args.value(0).toString() == kProviderInterface &&
        properties().contains(args.value(1).toString()))
      return connection.send(
          message.createReply(QVariant::fromValue(QDBusVariant(properties().value(args.value(1).toString())))));
  }
  if (message.interface() == QLatin1String("org.freedesktop.DBus.Introspectable") &&
      message.member() == QLatin1String("Introspect")) {
    QString xml = QStringLiteral(
                      "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\" "
                      "\"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n<node>") +
                  introspect(path);
    // A child is named relative to its parent, so only the part after the last slash is given.
    if (path == QLatin1String(kRootPath) && !object_.isEmpty())
      xml += QStringLiteral("<node name=\"%1\"/>").arg(object_.mid(object_.lastIndexOf(QLatin1Char('/')) + 1));
    return connection.send(message.createReply(xml + QStringLiteral("</node>")));
  }
  return connection.send(message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method here")));
}

}  // namespace corvane
