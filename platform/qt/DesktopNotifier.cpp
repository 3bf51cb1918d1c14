/*
 * Sends each notification as an asynchronous Notify call and keeps the id the server answers with,
 * per kind, so that the next call of that kind can name the one it replaces.
 */
#include "DesktopNotifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace corvane {

void DesktopNotifier::notify(const QString& kind, const QString& summary, const QString& body) {
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
  // An id of 0, for a kind with none recorded, asks for a new notification; the closing -1 leaves
  // the time on screen to the server.
  call << QStringLiteral("Corvane") << shown_.value(kind, 0u) << QStringLiteral("org.corvane.corvane") << summary
       << body << QStringList() << QVariantMap{{QStringLiteral("desktop-entry"), QStringLiteral("org.corvane.corvane")}}
       << int(-1);
  auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, kind](QDBusPendingCallWatcher* w) {
    const QDBusPendingReply<uint> reply = *w;
    if (reply.isValid()) shown_.insert(kind, reply.value());
    w->deleteLater();
  });
}

}  // namespace corvane
