/*
 * Turns the link's state into values, signals and texts QML can bind to, and the screens' requests
 * into commands on the link. Changes arrive through one observer, onChange, which emits the
 * property's own signal and then those of the values derived from it. The getters keep no copies:
 * they read link_, companion_ or prefs_ when called. A new derived value therefore needs its
 * signal emitted in onChange for each of its inputs, or the screens go on showing the old one.
 */
#include "LinkBridge.h"

#include <array>

#include <QCoreApplication>
#include <QDateTime>
#include <QUrl>

#include "BatteryHealth.h"
#include "SettingsLogic.h"
#include "Language.h"
#include "Skins.h"

namespace corvane {

namespace {
const std::string kSkinKey = "selectedDeviceSkin";

// A value not read yet becomes an invalid QVariant, which QML sees as undefined; number() below
// does the same.
QVariant text(const std::optional<std::string>& v) { return v ? QVariant(QString::fromStdString(*v)) : QVariant(); }
template <typename T>
QVariant number(const std::optional<T>& v) {
  return v ? QVariant::fromValue(*v) : QVariant();
}
// Seconds since 1970 with milliseconds as the fraction. companion_ and timeAgo() share this clock,
// so the time of a stick and the time it is compared with are on one scale.
double nowSeconds() { return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0; }
// A screen text from the Qt-free logic, in the app's language (the Chinese source without a
// translation).
QString logicText(const std::string& source) { return QCoreApplication::translate("Logic", source.c_str()); }
}  // namespace

LinkBridge::LinkBridge(IQOSManager& link, Preferences& preferences, QObject* parent)
    : QObject(parent),
      link_(link),
      prefs_(preferences),
      found_(link, this),
      console_(link, this),
      companion_(link, preferences, nowSeconds,
                 {.chargingChanged = [this] { emit chargerRisingChanged(); },
                  .batteryAlert = [this](BatteryAlerts::Alert a, int level) { onBatteryAlert(a, level); },
                  .trackerChanged = [this] { emit trackerChanged(); }}) {
  // Done in the body, once every member is built, because onChange uses found_ and the signals it
  // emits make QML call getters that read companion_.
  observer_ = link_.observe([this](Property p) { onChange(p); });
}

// companion_ calls this when it raises an alert. The preference is looked at here, at that moment,
// so an alert raised while notifications are off is dropped and not kept for later.
void LinkBridge::onBatteryAlert(BatteryAlerts::Alert alert, int level) {
  if (!desktop_.batteryNotifications()) return;
  if (alert == BatteryAlerts::Alert::low)
    emit batteryAlert(QStringLiteral("low"), tr("充电盒电量低"), tr("充电盒电量为 %1%，请及时充电。").arg(level));
  else
    emit batteryAlert(QStringLiteral("full"), tr("充电盒已充满"), tr("充电盒电量已达 100%。"));
}

// The observer captures this, so it has to be taken off the link before the bridge is gone.
LinkBridge::~LinkBridge() { link_.unobserve(observer_); }

void LinkBridge::onChange(Property p) {
  // The property's own signal, by its id; null for what QML does not see.
  using Signal = void (LinkBridge::*)();
  // Built once, on the first call, and indexed by the property's number. The braces start every
  // slot at null, so a property left out below has no signal of its own and is skipped by the test
  // before the emit.
  static const std::array<Signal, kPropertyCount> kOwn = [] {
    std::array<Signal, kPropertyCount> a{};
    auto set = [&a](Property q, Signal s) { a[std::size_t(q)] = s; };
    set(Property::state, &LinkBridge::stateChanged);
    set(Property::deviceName, &LinkBridge::deviceNameChanged);
    set(Property::model, &LinkBridge::modelChanged);
    set(Property::modelNumber, &LinkBridge::modelNumberChanged);
    set(Property::serialNumber, &LinkBridge::serialNumberChanged);
    set(Property::softwareRevision, &LinkBridge::softwareRevisionChanged);
    set(Property::stickFirmware, &LinkBridge::stickFirmwareChanged);
    set(Property::holderFirmware, &LinkBridge::holderFirmwareChanged);
    set(Property::stickProduct, &LinkBridge::stickProductChanged);
    set(Property::holderProduct, &LinkBridge::holderProductChanged);
    set(Property::chargerBattery, &LinkBridge::chargerBatteryChanged);
    set(Property::holderBattery, &LinkBridge::holderBatteryChanged);
    set(Property::chargerVoltage, &LinkBridge::chargerVoltageChanged);
    set(Property::puffCount, &LinkBridge::puffCountChanged);
    set(Property::counters, &LinkBridge::countersChanged);
    set(Property::brightnessHigh, &LinkBridge::brightnessHighChanged);
    set(Property::vibration, &LinkBridge::vibrationChanged);
    set(Property::flexPuff, &LinkBridge::flexPuffChanged);
    set(Property::flexBatteryEco, &LinkBridge::flexBatteryEcoChanged);
    set(Property::pauseMode, &LinkBridge::pauseModeChanged);
    set(Property::autoStart, &LinkBridge::autoStartChanged);
    set(Property::smartGesture, &LinkBridge::smartGestureChanged);
    set(Property::locked, &LinkBridge::lockedChanged);
    set(Property::vibrating, &LinkBridge::vibratingChanged);
    set(Property::busy, &LinkBridge::busyChanged);
    set(Property::showAllDevices, &LinkBridge::showAllDevicesChanged);
    set(Property::autoReconnect, &LinkBridge::autoReconnectChanged);
    return a;
  }();

  switch (p) {
    // The model works out its own row signals, and no value below derives from the list, so both
    // of these cases leave at once.
    case Property::found: found_.linkChanged(); return;
    case Property::log: return;  // the console's
    default: break;
  }
  if (Signal own = kOwn[std::size_t(p)]) emit(this->*own)();

  // What is derived from it.
  switch (p) {
    // The status text and the hero title both depend on more than one property, so they have
    // signals of their own.
    case Property::state:
    case Property::model:
    case Property::deviceName:  // a connection saves the device
      emit statusChanged();
      emit heroChanged();
      break;
    case Property::autoReconnect: emit statusChanged(); break;
    default: break;
  }
  // The status text reads chargerRising(), which compares charger levels over time, so a new level
  // can change both.
  if (p == Property::chargerBattery) {
    emit chargerRisingChanged();
    emit statusChanged();  // the charging suffix of the status line
  }
  // The count is worked out from the vibration record and the model together, so either one can
  // change it.
  if (p == Property::vibration || p == Property::model) emit enabledAlertCountChanged();
  // These four are the inputs health() passes to batteryHealth; keep the two lists the same.
  if (p == Property::chargerVoltage || p == Property::chargerBattery || p == Property::puffCount ||
      p == Property::flexBatteryEco)
    emit healthChanged();
}

QString LinkBridge::state() const { return QString::fromUtf8(toString(link_.state()).data()); }

// The text depends on the state, a rising charge, a saved device and the auto-reconnect switch,
// which is why onChange emits statusChanged for more than the state.
QString LinkBridge::statusText() const {
  return logicText(corvane::statusText(link_.state(), companion_.chargerRising(), hasSavedDevice(), link_.autoReconnect()));
}

QVariant LinkBridge::deviceName() const { return text(link_.deviceName()); }
QVariant LinkBridge::modelNumber() const { return text(link_.modelNumber()); }
QVariant LinkBridge::serialNumber() const { return text(link_.serialNumber()); }
QVariant LinkBridge::softwareRevision() const { return text(link_.softwareRevision()); }
QVariant LinkBridge::stickFirmware() const { return text(link_.stickFirmware()); }
QVariant LinkBridge::holderFirmware() const { return text(link_.holderFirmware()); }
QVariant LinkBridge::stickProduct() const { return text(link_.stickProduct()); }
QVariant LinkBridge::holderProduct() const { return text(link_.holderProduct()); }
QVariant LinkBridge::chargerBattery() const { return number(link_.chargerBattery()); }
QVariant LinkBridge::holderBattery() const { return number(link_.holderBattery()); }
QVariant LinkBridge::chargerVoltage() const { return number(link_.chargerVoltage()); }
QVariant LinkBridge::puffCount() const { return number(link_.puffCount()); }
QVariant LinkBridge::locked() const { return number(link_.locked()); }

QVariant LinkBridge::brightnessHigh() const { return number(link_.brightnessHigh()); }
QVariant LinkBridge::flexBatteryEco() const { return number(link_.flexBatteryEco()); }
QVariant LinkBridge::flexPuff() const { return number(link_.flexPuff()); }
QVariant LinkBridge::pauseMode() const { return number(link_.pauseMode()); }
QVariant LinkBridge::autoStart() const { return number(link_.autoStart()); }
QVariant LinkBridge::smartGesture() const { return number(link_.smartGesture()); }

QVariant LinkBridge::vibration() const {
  const auto& v = link_.vibration();
  // Until the record is read the whole value is undefined. Once it is, chargeStart alone may still
  // be undefined inside the map, as it is optional within the record.
  if (!v) return {};
  return QVariantMap{{"heatingStart", v->heatingStart},
                     {"startingToUse", v->startingToUse},
                     {"puffEnd", v->puffEnd},
                     {"manuallyTerminated", v->manuallyTerminated},
                     {"chargeStart", number(v->chargeStart)}};
}

QVariant LinkBridge::enabledAlertCount() const { return number(corvane::enabledAlertCount(link_.vibration(), link_.model())); }

// Tag 5 is shown as "0x05". The value goes out as decimal text, so a large count keeps all its
// digits where a JavaScript number could round it.
QVariantList LinkBridge::counters() const {
  QVariantList out;
  for (const auto& c : link_.counters())
    out.push_back(QVariantMap{{"tag", int(c.tag)},
                              {"tagText", QString::asprintf("0x%02X", unsigned(c.tag))},
                              {"label", logicText(counterTagLabel(c.tag))},
                              {"value", QString::number(c.value)}});
  return out;
}

// The word picks a descriptor, which gives both the label the command runs under and the id to
// change. An unknown word only logs a warning, and nothing reaches the link.
void LinkBridge::changeSetting(const QString& word, bool value) {
  if (const SettingDescriptor* d = settingByWord(word.toStdString()))
    link_.run(std::string(d->labelFor(value)), link_.change(d->id, value));
  else
    qWarning("corvane: the screens asked to change an unknown setting '%s'", qPrintable(word));  // a fault in the QML
}

// The alerts are written as one record, so the current one is passed along with the single switch
// to change. The loop returns at the first matching name, so the warning is reached only when none
// matches.
void LinkBridge::setAlert(const QString& name, bool on) {
  static const std::pair<const char*, AlertSwitch> kSwitches[] = {
      {"heatingStart", AlertSwitch::heatingStart}, {"startingToUse", AlertSwitch::startingToUse},
      {"puffEnd", AlertSwitch::puffEnd}, {"manuallyTerminated", AlertSwitch::manuallyTerminated},
      {"chargeStart", AlertSwitch::chargeStart}};
  for (const auto& [text, which] : kSwitches)
    if (name == QLatin1String(text))
      return link_.run("vibration", link_.setVibration(vibrationRecordFor(link_.vibration(), which, on)));
  qWarning("corvane: the screens asked to change an unknown alert '%s'", qPrintable(name));  // a fault in the QML
}

QString LinkBridge::heroTitle() const {
  return QString::fromStdString(
      corvane::heroTitle(link_.state(), link_.model(), skinOrDefault(skin().toStdString()), screensSpeakEnglish()));
}

QVariantMap LinkBridge::health() const {
  // A Flex battery setting not read yet counts as off; the other three are passed on as optionals,
  // so batteryHealth itself sees what is absent.
  const BatteryHealthReport r = batteryHealth(link_.chargerVoltage(), link_.chargerBattery(), link_.puffCount(),
                                              link_.flexBatteryEco().value_or(false));
  return {{"estimatedPercent", number(r.estimatedPercent)},
          {"statusLabel", logicText(r.statusLabel)},
          {"statusColor", QString::fromUtf8(colorName(r.statusColor).data())},
          {"equivalentCycles", number(r.equivalentCycles)},
          {"voltage", number(r.voltage)},
          {"voltageStatus", logicText(r.voltageStatus)},
          {"voltageColor", QString::fromUtf8(colorName(r.voltageColor).data())},
          {"tip", logicText(r.tip)}};
}

// The stored text goes through skinOrDefault before it becomes a name again, so a missing
// preference is handled like an empty one and QML gets a skin's own raw value.
QString LinkBridge::skin() const {
  const auto raw = prefs_.stringValue(kSkinKey).value_or("");
  return QString::fromUtf8(skinRawValue(skinOrDefault(raw)).data());
}

void LinkBridge::setSkin(const QString& raw) {
  // A name that is no skin is dropped with no write and no signal.
  if (!parseSkin(raw.toStdString())) return;
  // Compared before the write, which would make both tests false. The second test matters when
  // nothing is stored yet and the default is picked: skin() already equals raw, but the preference
  // is still absent, so the signals go out.
  const bool changed = skin() != raw || prefs_.stringValue(kSkinKey) != raw.toStdString();
  prefs_.setValue(kSkinKey, raw.toStdString());
  if (changed) {
    emit skinChanged();
    emit heroChanged();  // the hero title names the skin
  }
}


void LinkBridge::recordStick() { companion_.recordStick(); }

QString LinkBridge::timeAgo() const {
  // The logic picks the kind and the numbers, and only the wording is chosen here: hoursMinutes
  // with 2 and 5 reads "2 小时 5 分". Nothing here emits a signal as time passes, so the text is as
  // old as the last call.
  const TimeAgo t = corvane::timeAgo(companion_.tracker().lastPuffTimestamp, nowSeconds());
  switch (t.kind) {
    case TimeAgo::Kind::none: return tr("暂无记录");
    case TimeAgo::Kind::longAgo: return tr("很久以前");
    case TimeAgo::Kind::justNow: return tr("刚刚");
    case TimeAgo::Kind::minutes: return tr("%1 分钟前").arg(t.first);
    case TimeAgo::Kind::hours: return tr("%1 小时前").arg(t.first);
    case TimeAgo::Kind::hoursMinutes: return tr("%1 小时 %2 分").arg(t.first).arg(t.second);
    case TimeAgo::Kind::days: return tr("%1 天前").arg(t.first);
    case TimeAgo::Kind::daysHours: return tr("%1 天 %2 小时").arg(t.first).arg(t.second);
  }
  // Each case above returns; this gives the function a value for a kind outside the enum.
  return tr("暂无记录");
}

// Takes the value as QML holds it, so undefined and null both give the placeholder; 3.9 gives
// "3.900 V".
QString LinkBridge::voltageText(const QVariant& volts) const {
  if (!volts.isValid() || volts.isNull()) return tr("待读取");
  return QString::asprintf("%.3f V", volts.toDouble());
}

void LinkBridge::connectDevice(int row) {
  const auto& found = link_.found();
  // The row comes from the screen, and a new scan may have emptied the list since it was drawn, so
  // it is checked against the list as it is now.
  if (row < 0 || std::size_t(row) >= found.size()) return;
  link_.connect(found[std::size_t(row)].peripheral);
}

void LinkBridge::refresh() {
  if (!ready()) return;
  link_.startRefresh();
}

void LinkBridge::toggleFindDevice() {
  // The link's own state decides, not a flag kept here, so the next press does the right thing
  // even when the vibration ended some other way.
  if (link_.vibrating())
    link_.stopVibrate();
  else
    link_.vibrate(10);
}

}  // namespace corvane
