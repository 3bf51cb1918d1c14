/*
 * Translates between the link's optional, typed values and the variants, maps and texts that QML
 * reads. A change in the link enters through onChange, which emits the property's own signal and
 * then those of values derived from it; QML answers by calling the getters, which read the link
 * again. Changes made on the screens go the other way, through changeSetting and setAlert, and are
 * run by the link's spawn. No device value is cached here.
 */
#include "DeviceValues.h"

#include <array>

#include <QCoreApplication>

#include "DashboardLogic.h"
#include "Language.h"
#include "SettingsLogic.h"
#include "Skins.h"

namespace corvane {

namespace {
// An absent value becomes an invalid variant, which QML sees as undefined. A string that is
// present but empty stays a string, so the two can be told apart.
QVariant text(const std::optional<std::string>& v) { return v ? QVariant(QString::fromStdString(*v)) : QVariant(); }
template <typename T>
QVariant number(const std::optional<T>& v) {
  // The test is on the optional, not on what it holds: a battery at 0 or a switch that is false
  // still reaches QML as 0 or false.
  return v ? QVariant::fromValue(*v) : QVariant();
}
// A screen text from the Qt-free logic, in the app's language (the Chinese source without a
// translation).
QString logicText(const std::string& source) { return QCoreApplication::translate("Logic", source.c_str()); }
}  // namespace

DeviceValues::DeviceValues(IQOSManager& link, const ScreenPreferences& preferences, QObject* parent)
    : QObject(parent), link_(link), prefs_(preferences) {
  // Subscribed in the constructor's body, when the members the callback may reach are already
  // built.
  observer_ = link_.observe([this](Property p) { onChange(p); });
  connect(&prefs_, &ScreenPreferences::skinChanged, this, &DeviceValues::heroChanged);  // the title names the skin
}

DeviceValues::~DeviceValues() { observer_.reset(); }

void DeviceValues::onChange(Property p) {
  // The property's own signal, by its id; null for what is not a device value.
  using Signal = void (DeviceValues::*)();
  // Built once, on the first change, and indexed by the property's number. A new device property
  // needs a line here, or its QML bindings keep showing the old value.
  static const std::array<Signal, kPropertyCount> kOwn = [] {
    // The braces set the slots to null, which the test before the emit relies on.
    std::array<Signal, kPropertyCount> a{};
    auto set = [&a](Property q, Signal s) { a[std::size_t(q)] = s; };
    set(Property::deviceName, &DeviceValues::deviceNameChanged);
    set(Property::model, &DeviceValues::modelChanged);
    set(Property::modelNumber, &DeviceValues::modelNumberChanged);
    set(Property::serialNumber, &DeviceValues::serialNumberChanged);
    set(Property::softwareRevision, &DeviceValues::softwareRevisionChanged);
    set(Property::stickFirmware, &DeviceValues::stickFirmwareChanged);
    set(Property::holderFirmware, &DeviceValues::holderFirmwareChanged);
    set(Property::stickProduct, &DeviceValues::stickProductChanged);
    set(Property::holderProduct, &DeviceValues::holderProductChanged);
    set(Property::chargerBattery, &DeviceValues::chargerBatteryChanged);
    set(Property::holderBattery, &DeviceValues::holderBatteryChanged);
    set(Property::chargerVoltage, &DeviceValues::chargerVoltageChanged);
    set(Property::puffCount, &DeviceValues::puffCountChanged);
    set(Property::counters, &DeviceValues::countersChanged);
    set(Property::brightnessHigh, &DeviceValues::brightnessHighChanged);
    set(Property::vibration, &DeviceValues::vibrationChanged);
    set(Property::flexPuff, &DeviceValues::flexPuffChanged);
    set(Property::flexBatteryEco, &DeviceValues::flexBatteryEcoChanged);
    set(Property::pauseMode, &DeviceValues::pauseModeChanged);
    set(Property::autoStart, &DeviceValues::autoStartChanged);
    set(Property::smartGesture, &DeviceValues::smartGestureChanged);
    set(Property::locked, &DeviceValues::lockedChanged);
    return a;
  }();
  // The property's own signal goes out before the derived ones below.
  if (Signal own = kOwn[std::size_t(p)]) emit(this->*own)();

  // What is derived from it.
  if (p == Property::state || p == Property::model) emit heroChanged();
  // The model is included because enabledAlertCount() takes it along with the vibration record, so
  // the count can change with no alert being switched.
  if (p == Property::vibration || p == Property::model) emit enabledAlertCountChanged();
  // These four are the inputs of health(); an input added there has to be added here as well.
  if (p == Property::chargerVoltage || p == Property::chargerBattery || p == Property::puffCount ||
      p == Property::flexBatteryEco)
    emit healthChanged();
}

QVariant DeviceValues::deviceName() const { return text(link_.deviceName()); }
QVariant DeviceValues::modelNumber() const { return text(link_.modelNumber()); }
QVariant DeviceValues::serialNumber() const { return text(link_.serialNumber()); }
QVariant DeviceValues::softwareRevision() const { return text(link_.softwareRevision()); }
QVariant DeviceValues::stickFirmware() const { return text(link_.stickFirmware()); }
QVariant DeviceValues::holderFirmware() const { return text(link_.holderFirmware()); }
QVariant DeviceValues::stickProduct() const { return text(link_.stickProduct()); }
QVariant DeviceValues::holderProduct() const { return text(link_.holderProduct()); }
QVariant DeviceValues::chargerBattery() const { return number(link_.chargerBattery()); }
QVariant DeviceValues::holderBattery() const { return number(link_.holderBattery()); }
QVariant DeviceValues::chargerVoltage() const { return number(link_.chargerVoltage()); }
QVariant DeviceValues::puffCount() const { return number(link_.puffCount()); }
QVariant DeviceValues::locked() const { return number(link_.locked()); }
QVariant DeviceValues::brightnessHigh() const { return number(link_.brightnessHigh()); }
QVariant DeviceValues::flexBatteryEco() const { return number(link_.flexBatteryEco()); }
QVariant DeviceValues::flexPuff() const { return number(link_.flexPuff()); }
QVariant DeviceValues::pauseMode() const { return number(link_.pauseMode()); }
QVariant DeviceValues::autoStart() const { return number(link_.autoStart()); }
QVariant DeviceValues::smartGesture() const { return number(link_.smartGesture()); }

QVariant DeviceValues::vibration() const {
  const auto& v = link_.vibration();
  // With no record read yet the whole value is undefined, rather than a map of switches that all
  // look off.
  if (!v) return {};
  // Four switches are plain values once there is a record. chargeStart is optional on its own, so
  // it can be undefined inside a map that is otherwise filled.
  return QVariantMap{{"heatingStart", v->heatingStart},
                     {"startingToUse", v->startingToUse},
                     {"puffEnd", v->puffEnd},
                     {"manuallyTerminated", v->manuallyTerminated},
                     {"chargeStart", number(v->chargeStart)}};
}

QVariant DeviceValues::enabledAlertCount() const {
  return number(corvane::enabledAlertCount(link_.vibration(), link_.model()));
}

QVariantList DeviceValues::counters() const {
  QVariantList out;
  // The tag goes out both as a number and as two-digit hex: tag 10 gives 10 and "0x0A". The count
  // itself is sent as decimal text.
  for (const auto& c : link_.counters())
    out.push_back(QVariantMap{{"tag", int(c.tag)},
                              {"tagText", QString::asprintf("0x%02X", unsigned(c.tag))},
                              {"label", logicText(counterTagLabel(c.tag))},
                              {"value", QString::number(c.value)}});
  return out;
}

void DeviceValues::changeSetting(const QString& word, bool value) {
  // The word is looked up in the settings table, and its id is what the link is asked to change. A
  // word not in the table sends nothing and leaves a warning.
  if (const SettingDescriptor* d = settingByWord(word.toStdString()))
    link_.spawn(link_.change(d->id, value));
  else
    qWarning("corvane: the screens asked to change an unknown setting '%s'", qPrintable(word));  // a fault in the QML
}

void DeviceValues::setAlert(const QString& name, bool on) {
  // These names are the same as the keys of the map vibration() returns, so a screen can use one
  // name both to read a switch and to set it.
  static const std::pair<const char*, AlertSwitch> kSwitches[] = {
      {"heatingStart", AlertSwitch::heatingStart},
      {"startingToUse", AlertSwitch::startingToUse},
      {"puffEnd", AlertSwitch::puffEnd},
      {"manuallyTerminated", AlertSwitch::manuallyTerminated},
      {"chargeStart", AlertSwitch::chargeStart}};
  // The link is given a whole vibration record, made from the one it holds now and the one switch.
  // Returning at the match keeps the warning below for names that match nothing.
  for (const auto& [text, which] : kSwitches)
    if (name == QLatin1String(text))
      return link_.spawn(link_.setVibration(vibrationRecordFor(link_.vibration(), which, on)));
  qWarning("corvane: the screens asked to change an unknown alert '%s'", qPrintable(name));  // a fault in the QML
}

QString DeviceValues::heroTitle() const {
  // Skin and language shape the title as well as the link's state and model, so it is put together
  // on each read.
  return QString::fromStdString(corvane::heroTitle(link_.state(), link_.model(),
                                                   skinOrDefault(prefs_.skin().toStdString()), screensSpeakEnglish()));
}

QVariantMap DeviceValues::health() const {
  // Voltage, charge and puff count are passed on as optionals, absent or not. Battery eco is the
  // exception: until it has been read it counts as off.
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

QString DeviceValues::voltageText(const QVariant& volts) const {
  // Both tests are needed for a value from QML, where undefined arrives as an invalid variant and
  // null as a valid one that is null. A real 0 passes them and shows as "0.000 V".
  if (!volts.isValid() || volts.isNull()) return tr("待读取");
  return QString::asprintf("%.3f V", volts.toDouble());
}

}  // namespace corvane
