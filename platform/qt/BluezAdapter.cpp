/*
 * Takes one blocking snapshot of BlueZ's object tree when the adapter object is built, settles on
 * the first object that carries Adapter1, and from then on keeps only its power state current from
 * PropertiesChanged signals. The path and address stay as the snapshot gave them.
 */
#include "BluezAdapter.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusObjectPath>

namespace corvane {

namespace {
const QString kBluez = QStringLiteral("org.bluez");
const QString kAdapter = QStringLiteral("org.bluez.Adapter1");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
}  // namespace

BluezObjects bluezObjects() {
  auto call =
      QDBusMessage::createMethodCall(kBluez, QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                                     QStringLiteral("GetManagedObjects"));
  // Holds the calling thread for up to 2000 ms. A timeout or refusal comes back as an error
  // message, so the caller gets an empty map, the same as for a tree with no objects.
  const QDBusMessage reply = QDBusConnection::systemBus().call(call, QDBus::Block, 2000);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
  const auto objects = qvariant_cast<QDBusArgument>(reply.arguments().first());
  BluezObjects found;
  objects.beginMap();
  while (!objects.atEnd()) {
    QDBusObjectPath path;
    QMap<QString, QVariantMap> interfaces;
    objects.beginMapEntry();
    objects >> path >> interfaces;
    objects.endMapEntry();
    found.insert(path.path(), interfaces);
  }
  objects.endMap();
  return found;
}

BluezAdapter::BluezAdapter(QObject* parent) : QObject(parent) {
  // The first adapter by path, as Qt picks the adapter its connections use.
  const BluezObjects objects = bluezObjects();
  for (auto it = objects.begin(); it != objects.end(); ++it) {
    // Keys are compared as strings, so hci0 comes before hci1, but hci10 would come before hci2.
    if (!it->contains(kAdapter)) continue;
    path_ = it.key();
    const QVariantMap adapter = it->value(kAdapter);
    address_ = QBluetoothAddress(adapter.value(QStringLiteral("Address")).toString());
    powered_ = adapter.value(QStringLiteral("Powered")).toBool();
    QDBusConnection::systemBus().connect(kBluez, path_, kProperties, QStringLiteral("PropertiesChanged"), this,
                                         SLOT(changed(QDBusMessage)));
    return;
  }
}

BluezAdapter::~BluezAdapter() {
  // An empty path means the constructor found no adapter and subscribed to nothing.
  if (!path_.isEmpty())
    QDBusConnection::systemBus().disconnect(kBluez, path_, kProperties, QStringLiteral("PropertiesChanged"), this,
                                            SLOT(changed(QDBusMessage)));
}

void BluezAdapter::changed(const QDBusMessage& message) {
  const auto args = message.arguments();
  if (args.size() < 2 || args.at(0).toString() != kAdapter) return;
  const QVariantMap values = qdbus_cast<QVariantMap>(args.at(1));
  const auto powered = values.find(QStringLiteral("Powered"));
  // The signal carries only what changed: one with just Discovering in it leaves powered_ alone,
  // and a repeated value emits nothing.
  if (powered == values.end() || powered->toBool() == powered_) return;
  powered_ = powered->toBool();
  emit hostModeStateChanged();
}

}  // namespace corvane
