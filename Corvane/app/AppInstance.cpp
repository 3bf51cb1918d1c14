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

bool AppInstance::linkReady() const { return link_ && link_->state() == ConnState::ready; }

AppInstance::~AppInstance() {
  if (link_ && observer_) link_->unobserve(observer_);
}

void AppInstance::emitSignal(const QString& name, const QVariantList& args) {
  QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kObjectPath), QStringLiteral("org.corvane.corvane.App1"), name);
  signal.setArguments(args);
  QDBusConnection::sessionBus().send(signal);
}

void AppInstance::setLink(IQOSManager* link) {
  link_ = link;
  if (!link_) return;
  observer_ = link_->observe([this](Property p) {
    if (p == Property::found) return;
    if (p != Property::log) {
      emitSignal(QStringLiteral("PropertyChanged"), {QString::fromUtf8(propertyName(p).data()),
                                                     QString::fromStdString(corvanectl::propertyJson(*link_, p))});
      return;
    }
    // The lines after the last one sent (the log drops its oldest past 500, or is cleared).
    const auto& log = link_->log();
    std::size_t from = 0;
    if (!lastLineId_.isEmpty())
      for (std::size_t i = log.size(); i-- > 0;)
        if (QString::fromStdString(log[i].id.text()) == lastLineId_) {
          from = i + 1;
          break;
        }
    for (std::size_t i = from; i < log.size(); ++i) {
      const LogLine& line = log[i];
      const qint64 ms = std::chrono::duration_cast<std::chrono::milliseconds>(line.date.time_since_epoch()).count();
      emitSignal(QStringLiteral("LogAppended"),
                 {ms, QString::fromUtf8(symbol(line.kind).data()), QString::fromStdString(line.text)});
      lastLineId_ = QString::fromStdString(line.id.text());
    }
  });
}

QStringList AppInstance::Snapshot() {
  QStringList out;
  if (!link_) return out;
  for (int i = 0; i < kPropertyCount; ++i) {
    const auto p = Property(i);
    if (p == Property::log || p == Property::found) continue;
    out << QString::fromUtf8(propertyName(p).data()) << QString::fromStdString(corvanectl::propertyJson(*link_, p));
  }
  return out;
}

QString AppInstance::Log() {
  if (!link_) {
    sendErrorReply(kNotReady, QStringLiteral("the app is not connected to the device"));
    return {};
  }
  return QString::fromStdString(link_->logText());
}

void AppInstance::Vibrate(int seconds) {
  if (!linkReady()) {
    sendErrorReply(kNotReady, QStringLiteral("the app is not connected to the device"));
    return;
  }
  setDelayedReply(true);
  // Start, vibrate for the time asked, stop; the device's own automatic stop only as a fallback.
  struct Run {
    enum class Phase { starting, vibrating, stopping } phase = Phase::starting;
    Launched<corvane::Status> step;
    int elapsedMs = 0;
  };
  auto run = std::make_shared<Run>();
  run->step = link_->launch(link_->startVibration(seconds + 5));
  const QDBusMessage call = message();
  auto* poll = new QTimer(this);
  QObject::connect(poll, &QTimer::timeout, this, [this, poll, call, run, seconds] {
    auto end = [&](const QDBusMessage& reply) {
      poll->deleteLater();
      QDBusConnection::sessionBus().send(reply);
    };
    if (run->phase == Run::Phase::vibrating) {
      if (!linkReady()) return end(call.createErrorReply(kFailed, QStringLiteral("Disconnected")));
      if ((run->elapsedMs += 20) < seconds * 1000) return;
      run->phase = Run::Phase::stopping;
      run->step = link_->launch(link_->stopVibration());
      return;
    }
    if (!run->step.done()) return;
    const corvane::Status status = run->step.take();
    if (!status.ok()) return end(call.createErrorReply(kFailed, QString::fromStdString(status.error().localizedDescription())));
    if (run->phase == Run::Phase::stopping) return end(call.createReply());
    run->phase = Run::Phase::vibrating;
  });
  poll->start(20);
}

QString AppInstance::Send(const QString& hex) {
  if (!parseHex(hex.toStdString())) {
    sendErrorReply(kBadInput, QStringLiteral("Bad hex: ") + hex);
    return {};
  }
  if (!linkReady()) {
    sendErrorReply(kNotReady, QStringLiteral("the app is not connected to the device"));
    return {};
  }
  setDelayedReply(true);
  // The answers are the frames heard in the 2.5 s after this write, until anything else is written.
  struct Run {
    Launched<corvane::Status> write;
    bool written = false, othersWriting = false, sent = false;
    int listenedMs = 0;
    int token = 0;
    QStringList answers;
  };
  auto run = std::make_shared<Run>();
  IQOSManager* link = link_;
  run->token = link->observe([link, run](Property p) {
    if (p != Property::log || link->log().empty()) return;
    const auto& line = link->log().back();
    if (line.kind == LogLine::Kind::tx) {
      if (run->sent) run->othersWriting = true;
      run->sent = true;
    } else if (line.kind == LogLine::Kind::rx && run->sent && !run->othersWriting && line.text.rfind("battery: ", 0) != 0) {
      run->answers << QString::fromStdString(line.text);
    }
  });
  run->write = link->launch(link->sendFrame(hex.toStdString()));
  const QDBusMessage call = message();
  auto* poll = new QTimer(this);
  QObject::connect(poll, &QTimer::timeout, this, [this, poll, call, run, link] {
    auto end = [&](const QDBusMessage& reply) {
      poll->deleteLater();
      link->unobserve(run->token);
      QDBusConnection::sessionBus().send(reply);
    };
    if (!linkReady()) return end(call.createErrorReply(kFailed, QStringLiteral("Disconnected")));
    if (!run->written) {
      if (!run->write.done()) return;
      run->written = true;
      const corvane::Status status = run->write.take();
      if (!status.ok()) return end(call.createErrorReply(kFailed, QString::fromStdString(status.error().localizedDescription())));
    }
    if ((run->listenedMs += 20) < 2500) return;
    end(call.createReply(run->answers.join(QLatin1Char('\n'))));
  });
  poll->start(20);
  return {};
}

}  // namespace corvane
