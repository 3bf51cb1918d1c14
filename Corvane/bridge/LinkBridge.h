#pragma once
// IQOSManager as QML sees it: its observable properties (absent values are `undefined`) each
// with its own change signal, the
// dashboard's derived values and the screens' three preferences, and the operations the
// screens call. QML never parses bytes or touches Bluetooth.
#include <QObject>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "BatteryHealth.h"
#include "Companion.h"
#include "FoundModel.h"
#include "SettingRows.h"
#include "Console.h"
#include "DesktopChoices.h"
#include "IQOSManager.h"
#include "Tracker.h"

namespace corvane {

class LinkBridge final : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The app creates the one link")

  // Link state
  Q_PROPERTY(QString state READ state NOTIFY stateChanged)
  Q_PROPERTY(bool ready READ ready NOTIFY stateChanged)
  Q_PROPERTY(QString statusText READ statusText NOTIFY statusChanged)
  Q_PROPERTY(bool hasSavedDevice READ hasSavedDevice NOTIFY statusChanged)
  Q_PROPERTY(bool autoReconnect READ autoReconnect WRITE setAutoReconnect NOTIFY autoReconnectChanged)
  Q_PROPERTY(bool showAllDevices READ showAllDevices WRITE setShowAllDevices NOTIFY showAllDevicesChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
  Q_PROPERTY(bool vibrating READ vibrating NOTIFY vibratingChanged)
  Q_PROPERTY(corvane::FoundModel* found READ found CONSTANT)
  Q_PROPERTY(corvane::SettingRows* settingRows READ settingRows CONSTANT)

  // Device values
  Q_PROPERTY(QVariant deviceName READ deviceName NOTIFY deviceNameChanged)
  Q_PROPERTY(QString model READ model NOTIFY modelChanged)
  Q_PROPERTY(bool hasHolder READ hasHolder NOTIFY modelChanged)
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
  Q_PROPERTY(bool isIHolderOrUnknown READ isIHolderOrUnknown NOTIFY modelChanged)
  Q_PROPERTY(bool isIGenerationOrUnknown READ isIGenerationOrUnknown NOTIFY modelChanged)
  Q_PROPERTY(bool isIlumaOne READ isIlumaOne NOTIFY modelChanged)
  Q_PROPERTY(bool hasHolderOrUnknown READ hasHolderOrUnknown NOTIFY modelChanged)
  Q_PROPERTY(corvane::Console* console READ console CONSTANT)
  Q_PROPERTY(corvane::DesktopChoices* desktop READ desktop CONSTANT)

  // The dashboard's own
  Q_PROPERTY(bool chargerRising READ chargerRising NOTIFY chargerRisingChanged)
  Q_PROPERTY(bool showsPrimeArt READ showsPrimeArt NOTIFY heroChanged)
  Q_PROPERTY(QString heroTitle READ heroTitle NOTIFY heroChanged)
  Q_PROPERTY(QVariantMap health READ health NOTIFY healthChanged)
  Q_PROPERTY(QString skin READ skin WRITE setSkin NOTIFY skinChanged)
  Q_PROPERTY(double lastPuffTimestamp READ lastPuffTimestamp NOTIFY trackerChanged)
  // The desktop's own: battery notifications on or off (a preference, on by default).
  // Whether the desktop shows our tray icon (set by the app), and whether closing the window
  // leaves the app running there (a preference, on by default).
  // Whether the desktop's battery menu cannot be reached (BlueZ without its battery provider
  // manager); the settings screen then says how to turn it on.

 public:
  LinkBridge(IQOSManager& link, Preferences& preferences, QObject* parent = nullptr);
  ~LinkBridge() override;

  QString state() const;
  bool ready() const { return link_.state() == ConnState::ready; }
  QString statusText() const;
  bool hasSavedDevice() const { return link_.savedPeripheralID().has_value(); }
  bool autoReconnect() const { return link_.autoReconnect(); }
  void setAutoReconnect(bool on) { link_.setAutoReconnect(on); }
  bool showAllDevices() const { return link_.showAllDevices(); }
  void setShowAllDevices(bool on) { link_.setShowAllDevices(on); }
  bool busy() const { return link_.busy(); }
  bool vibrating() const { return link_.vibrating(); }
  FoundModel* found() { return &found_; }
  SettingRows* settingRows() { return &settingRows_; }

  QVariant deviceName() const;
  QString model() const { return QString::fromUtf8(rawValue(link_.model()).data()); }
  bool hasHolder() const { return corvane::hasHolder(link_.model()); }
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
  QVariant locked() const;
  QVariant brightnessHigh() const;
  QVariant flexBatteryEco() const;
  QVariant flexPuff() const;
  QVariant pauseMode() const;
  QVariant autoStart() const;
  QVariant smartGesture() const;
  QVariant vibration() const;
  QVariant enabledAlertCount() const;
  QVariantList counters() const;
  bool isIHolderOrUnknown() const { return corvane::isIHolderOrUnknown(link_.model()); }
  bool isIGenerationOrUnknown() const { return isIGeneration(link_.model()) || link_.model() == DeviceModel::unknown; }
  bool isIlumaOne() const { return link_.model() == DeviceModel::ilumaOne; }
  bool hasHolderOrUnknown() const { return corvane::hasHolderOrUnknown(link_.model()); }
  Console* console() { return &console_; }

  bool chargerRising() const { return companion_.chargerRising(); }
  bool showsPrimeArt() const { return corvane::showsPrimeArt(link_.state(), link_.model()); }
  QString heroTitle() const;
  QVariantMap health() const;
  QString skin() const;  // always a valid skin name
  void setSkin(const QString& raw);
  double lastPuffTimestamp() const { return companion_.tracker().lastPuffTimestamp; }
  DesktopChoices* desktop() { return &desktop_; }

  // Operations
  Q_INVOKABLE void startScan() { link_.startScan(); }
  Q_INVOKABLE void stopScan() { link_.stopScan(); }
  Q_INVOKABLE void connectDevice(int row);
  Q_INVOKABLE void disconnectDevice() { link_.disconnect(); }
  Q_INVOKABLE void forget() {
    link_.forget();
    emit statusChanged();  // the saved device is a preference: nothing else tells the status line
  }
  Q_INVOKABLE void refresh();
  Q_INVOKABLE void toggleFindDevice();
  Q_INVOKABLE void recordStick();
  // A setting changed from the screens, named by its word in the settings table ("brightness",
  // "flexbattery", "lock", …), run through perform with its label.
  Q_INVOKABLE void changeSetting(const QString& word, bool value);
  // switchName: heatingStart, startingToUse, puffEnd, manuallyTerminated or chargeStart.
  Q_INVOKABLE void setAlert(const QString& switchName, bool on);
  // The console.
  // "暂无记录", "刚刚", … for the stored time, as of now.
  Q_INVOKABLE QString timeAgo() const;
  Q_INVOKABLE QString voltageText(const QVariant& volts) const;  // "3.987 V" or "待读取"
  // Where the battery sheet's knob sits on a voltage bar of that width.
  Q_INVOKABLE double voltageKnobOffset(double volts, double barWidth) const {
    return corvane::voltageKnobOffset(volts, barWidth);
  }

  IQOSManager& link() { return link_; }

 signals:
  // The charger fell to 20 % or below ("low") or is full while charging ("full"), worded for a
  // desktop notification; raised only while notifications are on.
  void batteryAlert(const QString& kind, const QString& summary, const QString& body);
  // One per property (several derived properties share their source's), raised only when it
  // changed, so a binding is re-evaluated only for what it reads.
  void stateChanged();
  void statusChanged();
  void modelChanged();
  void heroChanged();
  void skinChanged();
  void trackerChanged();
  void busyChanged();
  void vibratingChanged();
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
  void autoReconnectChanged();
  void showAllDevicesChanged();
  void healthChanged();
  void chargerRisingChanged();

 private:
  void onChange(Property p);
  void onBatteryAlert(BatteryAlerts::Alert alert, int level);

  IQOSManager& link_;
  Preferences& prefs_;
  FoundModel found_;
  SettingRows settingRows_{link_};
  Console console_;
  DesktopChoices desktop_{prefs_};
  // Observes the link before this does: what it derives is current when the screens hear of a change.
  Companion companion_;
  int observer_ = 0;
};

}  // namespace corvane
