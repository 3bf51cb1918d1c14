#include "AppInstance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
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
  auto waitedMs = std::make_shared<int>(0);
  repeatUntil([this, call, json, waitedMs] {
    const bool ready = link_ && link_->state() == ConnState::ready && !link_->busy();
    const ConnState state = link_ ? link_->state() : ConnState::idle;
    const bool coming = state == ConnState::connecting || state == ConnState::discovering || state == ConnState::ready;
    if (!ready && coming && (*waitedMs += 20) < 4000) return false;
    if (!ready)
      QDBusConnection::sessionBus().send(call.createErrorReply(
          kNotReady, QStringLiteral("the app is not connected to the device (%1)").arg(QString::fromUtf8(toString(state).data()))));
    else
      QDBusConnection::sessionBus().send(call.createReply(
          QString::fromStdString(json ? corvanectl::statusJson(*link_) + "\n" : corvanectl::statusText(*link_))));
    return true;
  });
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
  const Property property = d->property;
  repeatUntil([this, outcome, call, property]() mutable {
    if (!outcome.done()) return false;
    const corvane::Status status = outcome.take();
    if (!status.ok())
      QDBusConnection::sessionBus().send(call.createErrorReply(kFailed, QString::fromStdString(status.error().localizedDescription())));
    else
      QDBusConnection::sessionBus().send(call.createReply(QString::fromUtf8(propertyName(property).data()) + QLatin1Char('\t') +
                                         QString::fromStdString(corvanectl::propertyJson(*link_, property))));
    return true;
  });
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

// The replies below go out later, from a timer: QDBusContext's connection() is valid only while the
// call is being dispatched, so they use the session bus the name lives on.
void AppInstance::repeatUntil(std::function<bool()> step) {
  auto* timer = new QTimer(this);
  QObject::connect(timer, &QTimer::timeout, this, [timer, step = std::move(step)] {
    if (step()) timer->deleteLater();
  });
  timer->start(20);
}

void AppInstance::setLink(IQOSManager* link) {
  link_ = link;
  if (!link_) return;
  observer_ = link_->observe([this](Property p) {
    if (watchers_.isEmpty() || p == Property::found) return;  // nobody watching: nothing to send
    if (p != Property::log) {
      emitSignal(QStringLiteral("PropertyChanged"), {QString::fromUtf8(propertyName(p).data()),
                                                     QString::fromStdString(corvanectl::propertyJson(*link_, p))});
      return;
    }
    // Only lines appended are new (a trim or a clear takes lines away).
    const LogChange& change = link_->logChange();
    if (change.kind != LogChange::Kind::appended) return;
    const auto& log = link_->log();
    for (std::size_t i = log.size() - std::min(change.lines, log.size()); i < log.size(); ++i) {
      const qint64 ms = std::chrono::duration_cast<std::chrono::milliseconds>(log[i].date.time_since_epoch()).count();
      emitSignal(QStringLiteral("LogAppended"),
                 {ms, QString::fromUtf8(symbol(log[i].kind).data()), QString::fromStdString(log[i].text)});
    }
  });
}

QStringList AppInstance::Watch() {
  const QString watcher = message().service();
  if (!watchers_.contains(watcher)) {
    watchers_.insert(watcher);
    // A watch that ends (Ctrl-C, or killed) leaves the bus: stop sending for it.
    auto* gone = new QDBusServiceWatcher(watcher, connection(), QDBusServiceWatcher::WatchForUnregistration, this);
    QObject::connect(gone, &QDBusServiceWatcher::serviceUnregistered, this, [this, gone](const QString& name) {
      watchers_.remove(name);
      gone->deleteLater();
    });
  }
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
  repeatUntil([this, call, run, seconds] {
    auto end = [&](const QDBusMessage& reply) {
      QDBusConnection::sessionBus().send(reply);
      return true;
    };
    if (run->phase == Run::Phase::vibrating) {
      if (!linkReady()) return end(call.createErrorReply(kFailed, QStringLiteral("Disconnected")));
      if ((run->elapsedMs += 20) < seconds * 1000) return false;
      run->phase = Run::Phase::stopping;
      run->step = link_->launch(link_->stopVibration());
      return false;
    }
    if (!run->step.done()) return false;
    const corvane::Status status = run->step.take();
    if (!status.ok()) return end(call.createErrorReply(kFailed, QString::fromStdString(status.error().localizedDescription())));
    if (run->phase == Run::Phase::stopping) return end(call.createReply());
    run->phase = Run::Phase::vibrating;
    return false;
  });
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
  repeatUntil([this, call, run, link] {
    auto end = [&](const QDBusMessage& reply) {
      link->unobserve(run->token);
      QDBusConnection::sessionBus().send(reply);
      return true;
    };
    if (!linkReady()) return end(call.createErrorReply(kFailed, QStringLiteral("Disconnected")));
    if (!run->written) {
      if (!run->write.done()) return false;
      run->written = true;
      const corvane::Status status = run->write.take();
      if (!status.ok()) return end(call.createErrorReply(kFailed, QString::fromStdString(status.error().localizedDescription())));
    }
    if ((run->listenedMs += 20) < 2500) return false;
    return end(call.createReply(run->answers.join(QLatin1Char('\n'))));
  });
  return {};
}

}  // namespace corvane
