/*
 * Gives QML a read-only view of the device, with invokable methods for the changes. Getters take
 * their answer from the link when called, so a binding is only as fresh as the last change signal:
 * each property that can change names one, and several derived properties share one. The link's
 * observer calls onChange, which picks the signals to emit. The link and the preferences are held
 * by reference and must outlive this object.
 */
#pragma once
// What the link knows of the device, as the screens show it (absent values are `undefined`),
// each with its own change signal; the model's traits, the dashboard's derived values and the
// settings the screens change.
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariant>

#include "BatteryHealth.h"
#include "DashboardLogic.h"
#include "IQOSManager.h"
#include "ScreenPreferences.h"
#include "SettingRows.h"

namespace corvane {

// A new device value takes a property, a getter, a signal and an entry in onChange's table;
// without the entry the signal is never emitted for it.
class DeviceValues final : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The app makes the screens' view models")
  Q_PROPERTY(QVariant deviceName READ deviceName NOTIFY deviceNameChanged)
  Q_PROPERTY(QString model READ model NOTIFY modelChanged)
  Q_PROPERTY(bool hasHolder READ hasHolder NOTIFY modelChanged)
  Q_PROPERTY(bool isIHolderOrUnknown READ isIHolderOrUnknown NOTIFY modelChanged)
  Q_PROPERTY(bool isIGenerationOrUnknown READ isIGenerationOrUnknown NOTIFY modelChanged)
  Q_PROPERTY(bool isIlumaOne READ isIlumaOne NOTIFY modelChanged)
  Q_PROPERTY(bool hasHolderOrUnknown READ hasHolderOrUnknown NOTIFY modelChanged)
  Q_PROPERTY(QVariant modelNumber READ modelNumber NOTIFY modelNumberChanged)
  Q_PROPERTY(QVariant serialNumber READ serialNumber NOTIFY serialNumberChanged)
  Q_PROPERTY(QVariant softwareRevision READ softwareRevision NOTIFY softwareRevisionChanged)
  Q_PROPERTY(QVariant stickFirmware READ stickFirmware NOTIFY stickFirmwareChanged)
  Q_PROPERTY(QVariant holderFirmware READ holderFirmware NOTIFY holderFirmwareChanged)
  Q_PROPERTY(QVariant stickProduct READ stickProduct NOTIFY stickProductChanged)
  Q_PROPERTY(QVariant holderProduct READ holderProduct NOTIFY holderProductChanged)
  Q_PROPERTY(QVariant chargerBattery READ chargerBattery NOTIFY chargerBatteryChanged)
  Q_PROPERTY(QVariant holderBattery READ holderBattery NOTIFY holderBatteryChanged)
  Q_PROPERTY(QVariant chargerVoltage READ chargerVoltage NOTIFY chargerVoltageChanged)
  Q_PROPERTY(QVariant puffCount READ puffCount NOTIFY puffCountChanged)
  Q_PROPERTY(QVariant locked READ locked NOTIFY lockedChanged)
  Q_PROPERTY(QVariant brightnessHigh READ brightnessHigh NOTIFY brightnessHighChanged)
  Q_PROPERTY(QVariant flexBatteryEco READ flexBatteryEco NOTIFY flexBatteryEcoChanged)
  Q_PROPERTY(QVariant flexPuff READ flexPuff NOTIFY flexPuffChanged)
  Q_PROPERTY(QVariant pauseMode READ pauseMode NOTIFY pauseModeChanged)
  Q_PROPERTY(QVariant autoStart READ autoStart NOTIFY autoStartChanged)
  Q_PROPERTY(QVariant smartGesture READ smartGesture NOTIFY smartGestureChanged)
  Q_PROPERTY(QVariant vibration READ vibration NOTIFY vibrationChanged)
  Q_PROPERTY(QVariant enabledAlertCount READ enabledAlertCount NOTIFY enabledAlertCountChanged)
  Q_PROPERTY(QVariantList counters READ counters NOTIFY countersChanged)
  Q_PROPERTY(corvane::SettingRows* settingRows READ settingRows CONSTANT)
  // The dashboard's own, derived.
  Q_PROPERTY(bool showsPrimeArt READ showsPrimeArt NOTIFY heroChanged)
  Q_PROPERTY(QString heroTitle READ heroTitle NOTIFY heroChanged)
  Q_PROPERTY(QVariantMap health READ health NOTIFY healthChanged)
 public:
  // The preferences give the skin the hero's title names.
  DeviceValues(IQOSManager& link, const ScreenPreferences& preferences, QObject* parent = nullptr);
  // Ends the subscription, whose callback points at this object.
  ~DeviceValues() override;

  QVariant deviceName() const;
  // A plain string, unlike the optional values: an unknown model is still a model with a text of
  // its own, so QML does not get undefined here.
  QString model() const { return QString::fromUtf8(rawValue(link_.model()).data()); }
  // The namespace is needed in these wrappers: inside the class the bare name finds the member,
  // which takes no argument, and hides the free function.
  bool hasHolder() const { return corvane::hasHolder(link_.model()); }
  bool isIHolderOrUnknown() const { return corvane::isIHolderOrUnknown(link_.model()); }
  // An unread model counts as a yes here and as a no in isIlumaOne(), so for DeviceModel::unknown
  // this is true and that is false. Choose between the two kinds by what a screen should show
  // before the model is known.
  bool isIGenerationOrUnknown() const { return isIGeneration(link_.model()) || link_.model() == DeviceModel::unknown; }
  bool isIlumaOne() const { return link_.model() == DeviceModel::ilumaOne; }
  bool hasHolderOrUnknown() const { return corvane::hasHolderOrUnknown(link_.model()); }
  QVariant modelNumber() const;
  QVariant serialNumber() const;
  QVariant softwareRevision() const;
  QVariant stickFirmware() const;
  QVariant holderFirmware() const;
  QVariant stickProduct() const;
  QVariant holderProduct() const;
  QVariant chargerBattery() const;
  QVariant holderBattery() const;
  QVariant chargerVoltage() const;
  QVariant puffCount() const;
  // Undefined until the lock state is known, so a screen must not take a missing value for
  // unlocked.
  QVariant locked() const;
  QVariant brightnessHigh() const;
  QVariant flexBatteryEco() const;
  QVariant flexPuff() const;
  QVariant pauseMode() const;
  QVariant autoStart() const;
  QVariant smartGesture() const;
  QVariant vibration() const;
  // Worked out from the vibration record and the model, so it has its own signal, raised when
  // either changes.
  QVariant enabledAlertCount() const;
  QVariantList counters() const;
  // The rows are a member of this object, so the pointer stays the same for its whole life, as the
  // CONSTANT property promises. Callers must not delete it.
  SettingRows* settingRows() { return &settingRows_; }
  // Depends on the link's state as well as the model, which is why it follows heroChanged and not
  // modelChanged.
  bool showsPrimeArt() const { return corvane::showsPrimeArt(link_.state(), link_.model()); }
  QString heroTitle() const;
  // A new map on each read, holding display texts already translated and colours by name.
  QVariantMap health() const;

  // A setting changed from the screens, named by its word in the settings table ("brightness",
  // "flexbattery", "lock", …), run with its label.
  Q_INVOKABLE void changeSetting(const QString& word, bool value);
  // switchName: heatingStart, startingToUse, puffEnd, manuallyTerminated or chargeStart.
  Q_INVOKABLE void setAlert(const QString& switchName, bool on);
  Q_INVOKABLE QString voltageText(const QVariant& volts) const;  // "3.987 V" or "待读取"
  // Where the battery sheet's knob sits on a voltage bar of that width.
  Q_INVOKABLE double voltageKnobOffset(double volts, double barWidth) const {
    // Without the namespace this would call itself without end, since the method takes the same
    // two arguments as the free function.
    return corvane::voltageKnobOffset(volts, barWidth);
  }

 signals:
  // Also announces the traits worked out from the model, such as hasHolder and isIlumaOne.
  void modelChanged();
  // Raised by a change of state, model or skin, the last coming from the preferences and not from
  // the link.
  void heroChanged();
  void deviceNameChanged();
  void modelNumberChanged();
  void serialNumberChanged();
  void softwareRevisionChanged();
  void stickFirmwareChanged();
  void holderFirmwareChanged();
  void stickProductChanged();
  void holderProductChanged();
  void chargerBatteryChanged();
  void holderBatteryChanged();
  void chargerVoltageChanged();
  void puffCountChanged();
  void lockedChanged();
  void brightnessHighChanged();
  void flexBatteryEcoChanged();
  void flexPuffChanged();
  void pauseModeChanged();
  void autoStartChanged();
  void smartGestureChanged();
  void vibrationChanged();
  void enabledAlertCountChanged();
  void countersChanged();
  // Raised by voltage, charge, puff count or battery eco, so one round of readings can raise it
  // several times.
  void healthChanged();

 private:
  // Gets every property the link reports; one with no signal here and nothing derived from it
  // passes through without effect.
  void onChange(Property p);

  IQOSManager& link_;
  const ScreenPreferences& prefs_;
  // Built from link_, so it has to stay declared below it: members are initialised in the order of
  // declaration.
  SettingRows settingRows_{link_};
  // Declared last, so it is the first member destroyed and no callback can find the others already
  // gone.
  Subscription observer_;
};

}  // namespace corvane
