#include "AppInstance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QTimer>
#include <memory>

#include "IQOSManager.h"
#include "Settings.h"
#include "Status.h"

namespace corvane {

namespace {
const QString kNotReady = QStringLiteral("org.corvane.corvane.Error.NotReady");
const QString kFailed = QStringLiteral("org.corvane.corvane.Error.Failed");
const QString kBadInput = QStringLiteral("org.corvane.corvane.Error.BadInput");
}  // namespace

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

QString AppInstance::Status(bool json) {
  // As the tool would on its own link: once ready and read whole. A refresh under way is waited
  // for, a link that is not there is said at once (or after 4 s of not becoming ready).
  setDelayedReply(true);
  const QDBusMessage call = message();
  auto* poll = new QTimer(this);
  auto waited = std::make_shared<int>(0);
  auto answer = [this, poll, call, json, waited]() {
    const bool ready = link_ && link_->state() == ConnState::ready && !link_->busy();
    const bool connecting = link_ && (link_->state() == ConnState::connecting || link_->state() == ConnState::discovering ||
                                      link_->state() == ConnState::ready);
    if (!ready && connecting && (*waited += 20) < 4000) return;
    poll->deleteLater();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!ready) {
      const char* state = toString(link_ ? link_->state() : ConnState::idle).data();
      bus.send(call.createErrorReply(
          kNotReady, QStringLiteral("the app is not connected to the device (%1)").arg(QString::fromUtf8(state))));
      return;
    }
    bus.send(call.createReply(
        QString::fromStdString(json ? corvanectl::statusJson(*link_) + "\n" : corvanectl::statusText(*link_))));
  };
  QObject::connect(poll, &QTimer::timeout, this, answer);
  poll->start(20);
  return {};
}

QString AppInstance::Set(const QString& word, const QString& value) {
  const SettingDescriptor* d = settingByWord(word.toStdString());
  if (!d || (value.toStdString() != d->onWord && value.toStdString() != d->offWord)) {
    sendErrorReply(kBadInput, QStringLiteral("unknown setting or value: %1 %2").arg(word, value));
    return {};
  }
  if (!link_ || link_->state() != ConnState::ready) {
    sendErrorReply(kNotReady, QStringLiteral("the app is not connected to the device"));
    return {};
  }
  // Answered when the device has: the screens' path, then the property as the tool prints it.
  setDelayedReply(true);
  const bool on = value.toStdString() == d->onWord;
  auto outcome = link_->launch(link_->perform(std::string(d->labelFor(on)), link_->change(d->id, on)));
  const QDBusMessage call = message();
  auto* poll = new QTimer(this);
  const Property property = d->property;
  QObject::connect(poll, &QTimer::timeout, this, [this, poll, outcome, call, property]() mutable {
    if (!outcome.done()) return;
    poll->deleteLater();
    const corvane::Status status = outcome.take();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!status.ok()) {
      bus.send(call.createErrorReply(kFailed, QString::fromStdString(status.error().localizedDescription())));
      return;
    }
    bus.send(call.createReply(QString::fromUtf8(propertyName(property).data()) + QLatin1Char('\t') +
                              QString::fromStdString(corvanectl::propertyJson(*link_, property))));
  });
  poll->start(20);
  return {};
}

}  // namespace corvane
