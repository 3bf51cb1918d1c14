#include "AppInstance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <limits>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <utility>

#include "IQOSManager.h"
#include "LiveCommands.h"
#include "Settings.h"
#include "StatusFormat.h"

namespace corvane {

namespace {
const QString kInterface = QStringLiteral("org.corvane.corvane.App1");
const QString kNotReady = QStringLiteral("org.corvane.corvane.Error.NotReady");
const QString kFailed = QStringLiteral("org.corvane.corvane.Error.Failed");
const QString kBadInput = QStringLiteral("org.corvane.corvane.Error.BadInput");
constexpr int kLongestVibration = 3600;
// The longest text argument taken (a setting's word or value, a frame's hex): a 512-byte frame
// typed with "0x" and commas fits, and nothing longer is stored or copied further.
constexpr qsizetype kLongestText = 4096;

QString text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
}  // namespace

AppInstance::Claim AppInstance::claim(bool bringForward) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return Claim::mine;
  const QString name = QString::fromLatin1(kServiceName);
  if (bus.registerService(name)) {
    bus.registerObject(QString::fromLatin1(kObjectPath), this, QDBusConnection::ExportScriptableSlots);
    return Claim::mine;
  }
  // Taken: the first instance shows itself. One that does not answer is stuck or going away;
  // starting a second link beside it would be worse than saying so.
  // Started for the tray (at login, say) beside a running app: it only needs to answer.
  const QDBusMessage call = bringForward ? QDBusMessage::createMethodCall(name, QString::fromLatin1(kObjectPath),
                                                                          kInterface, QStringLiteral("Activate"))
                                         : QDBusMessage::createMethodCall(name, QString::fromLatin1(kObjectPath),
                                                                          QStringLiteral("org.freedesktop.DBus.Peer"),
                                                                          QStringLiteral("Ping"));
  const QDBusMessage reply = bus.call(call, QDBus::Block, 3000);
  return reply.type() == QDBusMessage::ReplyMessage ? Claim::forwarded : Claim::stuck;
}

void AppInstance::Activate() {
  if (activate_) activate_();
}

QString AppInstance::Device() {
  if (!link_) return {};
  const auto id = link_->savedPeripheralID();
  return id ? QString::fromStdString(id->text()) : QString();
}

CancelToken AppInstance::callerToken() {
  std::erase_if(callers_, [](const CancelToken& t) { return t.cancelled(); });
  CancelToken token;
  callers_.push_back(token);
  if (quitting_) token.cancel();
  // A caller that leaves (interrupted, killed, timed out) has its work cancelled.
  auto* gone =
      new QDBusServiceWatcher(message().service(), connection(), QDBusServiceWatcher::WatchForUnregistration, this);
  QObject::connect(gone, &QDBusServiceWatcher::serviceUnregistered, this, [token]() mutable { token.cancel(); });
  token.onCancel([gone] { gone->deleteLater(); });
  return token;
}

template <typename T, typename F>
void AppInstance::start(Task<T> task, F then) {
  ++running_;
  link_->launch(std::move(task), [this, then = std::move(then)](T result) mutable {
    then(std::move(result));
    if (--running_ == 0 && quitting_) emit finished();
  });
}

// Delayed replies go out on the session bus the name lives on (QDBusContext's connection() is
// valid only while the call is being dispatched).
void AppInstance::reply(const QDBusMessage& answer) { QDBusConnection::sessionBus().send(answer); }

bool AppInstance::replyFailure(const QDBusMessage& call, const live::Outcome& outcome) {
  using K = live::Outcome::Kind;
  switch (outcome.kind) {
    case K::done:
      return false;
    case K::radioGone:
      reply(call.createErrorReply(kNotReady, QStringLiteral("Bluetooth is off")));
      break;
    case K::didNotConnect:
      reply(call.createErrorReply(kNotReady, QStringLiteral("not connected to the device (it did not connect)")));
      break;
    case K::cancelled:
      if (quitting_) reply(call.createErrorReply(kFailed, QStringLiteral("the app is quitting")));
      break;  // otherwise the caller has gone
    case K::failed:
      reply(call.createErrorReply(kFailed, QString::fromStdString(outcome.message)));
      break;
  }
  return true;
}

bool AppInstance::refuseWhileQuitting() {
  if (!quitting_) return false;
  sendErrorReply(kNotReady, QStringLiteral("the app is quitting"));
  return true;
}

bool AppInstance::refuseUnlessReady() {
  if (refuseWhileQuitting()) return true;
  if (link_ && link_->state() == ConnState::ready) return false;
  sendErrorReply(kNotReady, QStringLiteral("not connected to the device"));
  return true;
}

bool AppInstance::refuseUnlessConnected() {
  if (refuseWhileQuitting()) return true;
  const ConnState state = link_ ? link_->state() : ConnState::idle;
  const bool coming = state == ConnState::connecting || state == ConnState::discovering || state == ConnState::ready;
  if (coming) return false;
  sendErrorReply(kNotReady, QStringLiteral("not connected to the device (%1)").arg(text(toString(state))));
  return true;
}

QString AppInstance::Status(bool json) {
  if (refuseUnlessConnected()) return {};
  // Once ready and read whole, as the tool would on its own link.
  setDelayedReply(true);
  const QDBusMessage call = message();
  CancelToken token = callerToken();
  // The link runs what it was given only while it lives: the callback may use it even after the
  // service has let go of it (the app quitting).
  start(live::readWhole(*link_, token), [this, call, json, token, link = link_](const live::Outcome& outcome) mutable {
    token.cancel();  // done: stop watching the caller
    if (replyFailure(call, outcome)) return;
    reply(call.createReply(QString::fromStdString(json ? statusJson(*link) + "\n" : statusText(*link))));
  });
  return {};
}

bool AppInstance::refuseLongText(const QString& text) {
  // Its UTF-16 length first: a UTF-8 byte count is never less, and a huge text is not converted.
  if (text.size() <= kLongestText && text.toUtf8().size() <= kLongestText) return false;
  sendErrorReply(kBadInput, QStringLiteral("a text argument holds at most %1 bytes").arg(kLongestText));
  return true;
}

QString AppInstance::Set(const QString& word, const QString& value, QString&) {
  if (refuseLongText(word) || refuseLongText(value)) return {};
  const SettingDescriptor* d = settingByWord(word.toStdString());
  if (!d || (value.toStdString() != d->onWord && value.toStdString() != d->offWord)) {
    sendErrorReply(kBadInput, QStringLiteral("unknown setting or value: %1 %2").arg(word.left(40), value.left(40)));
    return {};
  }
  if (refuseUnlessReady()) return {};
  // Answered when the device has: the screens' path, then the property as the tool prints it.
  setDelayedReply(true);
  const bool on = value.toStdString() == d->onWord;
  const QDBusMessage call = message();
  const Property property = d->property();
  start(
      live::act(*link_, link_->change(d->id, on)), [this, call, property, link = link_](const live::Outcome& outcome) {
        if (replyFailure(call, outcome)) return;
        reply(call.createReply({text(propertyName(property)), QString::fromStdString(propertyJson(*link, property))}));
      });
  return {};
}

void AppInstance::Vibrate(int seconds) {
  if (seconds < 1 || seconds > kLongestVibration) {
    sendErrorReply(kBadInput,
                   QStringLiteral("a vibration lasts 1 to %1 seconds, not %2").arg(kLongestVibration).arg(seconds));
    return;
  }
  if (refuseUnlessReady()) return;
  setDelayedReply(true);
  const QDBusMessage call = message();
  CancelToken token = callerToken();
  start(live::vibrateFor(*link_, seconds, token), [this, call, token](const live::Outcome& outcome) mutable {
    const bool callerLeft = token.cancelled();
    token.cancel();
    if (callerLeft && outcome.kind == live::Outcome::Kind::cancelled && !quitting_) return;
    if (!replyFailure(call, outcome)) reply(call.createReply());
  });
}

QStringList AppInstance::Send(const QString& hex) {
  if (refuseLongText(hex)) return {};
  if (const auto frame = handTypedFrame(hex.toStdString()); !frame) {
    sendErrorReply(kBadInput, QString::fromStdString(frame.error().description));
    return {};
  }
  if (refuseUnlessReady()) return {};
  setDelayedReply(true);
  const QDBusMessage call = message();
  CancelToken token = callerToken();
  start(live::send(*link_, hex.toStdString(), token), [this, call, token](const live::Answers& answers) mutable {
    token.cancel();
    if (replyFailure(call, answers.outcome)) return;
    QStringList frames;
    for (const auto& frame : answers.frames) frames << QString::fromStdString(hexString(frame));
    reply(call.createReply(QVariant(frames)));
  });
  return {};
}

QString AppInstance::Log() {
  if (!link_) {
    sendErrorReply(kNotReady, QStringLiteral("not connected to the device"));
    return {};
  }
  return QString::fromStdString(link_->logText());
}

void AppInstance::StartCapture() {
  if (refuseUnlessConnected()) return;
  const QString caller = message().service();
  if (captures_.contains(caller)) return;
  if (captures() >= limits_.captures) {
    sendErrorReply(kFailed, QStringLiteral("the Corvane app already runs %1 captures, the most it keeps at once: "
                                           "end one of them first")
                                .arg(limits_.captures));
    return;
  }
  // A capture whose caller is gone (interrupted, killed) is let go with it.
  auto* gone = new QDBusServiceWatcher(caller, connection(), QDBusServiceWatcher::WatchForUnregistration, this);
  QObject::connect(gone, &QDBusServiceWatcher::serviceUnregistered, this,
                   [this](const QString& name) { endCapture(name); });
  // A caller gone before it was watched would hold its place for good. Asked once the watch is
  // set up, on the same connection: the bus answers in order, so a later departure is seen.
  if (!connection().interface()->isServiceRegistered(caller).value()) {
    gone->deleteLater();
    return;
  }
  captures_[caller].gone = gone;
}

QByteArray AppInstance::TakeCapture(bool last, uint& lost) {
  const QString caller = message().service();
  const auto found = captures_.find(caller);
  if (found == captures_.end()) {
    sendErrorReply(kNotReady, QStringLiteral("no capture was started"));
    return {};
  }
  KeptCapture& c = found->second;
  // One that could not keep everything ends here, with what came before.
  const bool ends = last || c.lost > 0;
  std::vector<AirRecord> records = std::exchange(c.records, {});
  c.bytes = 0;
  Bytes part;
  // The file begins once the link is ready: its name, address and table are then known.
  if (!c.file && link_ && (ends || link_->state() == ConnState::ready)) {
    capture::Session head = capture::sessionOf(*link_, std::move(records));
    c.file.emplace(head, part);
    records = std::move(head.records);
  }
  if (c.file) {
    for (const auto& r : records) c.file->add(r, part);
    if (ends) c.file->finish(part);
  } else {
    c.records = std::move(records);  // kept until the file can begin
    for (const auto& r : c.records) c.bytes += sizeof(AirRecord) + r.value.size();
  }
  lost = c.lost;
  if (ends) endCapture(caller);
  return QByteArray(reinterpret_cast<const char*>(part.data()), qsizetype(part.size()));
}

void AppInstance::endCapture(const QString& caller) {
  const auto found = captures_.find(caller);
  if (found == captures_.end()) return;
  found->second.gone->deleteLater();
  captures_.erase(found);
#if defined(__GLIBC__)
  // A capture's records are many small blocks: given back to the system once it ends, or the
  // app keeps a busy capture's peak for the rest of its run. (Captures end seldom.)
  ::malloc_trim(0);
#endif
}

void AppInstance::Forget() {
  // As the tool on its own: forgetting what is not saved is said, not passed over.
  if (!link_ || !link_->savedPeripheralID()) {
    sendErrorReply(kNotReady, QStringLiteral("has no saved device"));
    return;
  }
  link_->forget();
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
    out << text(propertyName(p)) << QString::fromStdString(propertyJson(*link_, p));
  }
  return out;
}

void AppInstance::emitSignal(const QString& name, const QVariantList& args) {
  QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kObjectPath), kInterface, name);
  signal.setArguments(args);
  QDBusConnection::sessionBus().send(signal);
}

void AppInstance::setLink(IQOSManager* link) {
  observer_.reset();
  listener_.reset();
  link_ = link;
  if (!link_) return;
  listener_ = link_->listen([this](const LinkEvent& e) {
    if (e.kind != LinkEvent::Kind::air) return;
    const std::size_t size = sizeof(AirRecord) + e.air.value.size();
    for (auto& [caller, c] : captures_) {
      // Full: nothing more is kept, so that the file keeps no gap, and the next take ends it.
      if (c.lost > 0 || c.bytes + size > limits_.kept) {
        if (c.lost < std::numeric_limits<unsigned>::max()) ++c.lost;
        continue;
      }
      c.records.push_back(e.air);
      c.bytes += size;
    }
  });
  observer_ = link_->observe([this](Property p) {
    if (watchers_.isEmpty() || p == Property::found) return;  // nobody watching: nothing to send
    if (p != Property::log) {
      emitSignal(QStringLiteral("PropertyChanged"),
                 {text(propertyName(p)), QString::fromStdString(propertyJson(*link_, p))});
      return;
    }
    // Only lines appended are new (a trim or a clear takes lines away).
    const LogChange& change = link_->logChange();
    if (change.kind != LogChange::Kind::appended) return;
    const auto& log = link_->log();
    for (std::size_t i = log.size() - std::min(change.lines, log.size()); i < log.size(); ++i) {
      const qint64 ms = std::chrono::duration_cast<std::chrono::milliseconds>(log[i].date.time_since_epoch()).count();
      emitSignal(QStringLiteral("LogAppended"), {ms, text(symbol(log[i].kind)), QString::fromStdString(log[i].text)});
    }
  });
}

void AppInstance::shutDown() {
  quitting_ = true;
  auto callers = std::move(callers_);
  for (auto& token : callers) token.cancel();
}

AppInstance::~AppInstance() { setLink(nullptr); }

}  // namespace corvane
