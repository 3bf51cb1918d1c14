#include "AppInstance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace corvane {

bool AppInstance::anotherRuns() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  const QString name = QString::fromLatin1(kServiceName);
  if (bus.registerService(name)) {
    bus.registerObject(QString::fromLatin1(kObjectPath), this, QDBusConnection::ExportScriptableSlots);
    return false;
  }
  // Taken: the first instance shows itself. If it does not answer, it is stuck or going away;
  // starting a second link beside it would be worse than saying so.
  const QDBusMessage reply = bus.call(
      QDBusMessage::createMethodCall(name, QString::fromLatin1(kObjectPath), QStringLiteral("org.corvane.corvane.App1"),
                                     QStringLiteral("Activate")),
      QDBus::Block, 3000);
  if (reply.type() == QDBusMessage::ErrorMessage)
    qWarning("corvane: another instance holds %s but did not answer: %s", kServiceName, qPrintable(reply.errorMessage()));
  return true;
}

void AppInstance::Activate() {
  if (!window_) return;
  if (window_->visibility() == QWindow::Minimized || !window_->isVisible()) window_->showNormal();
  window_->raise();
  window_->requestActivate();
}

}  // namespace corvane
