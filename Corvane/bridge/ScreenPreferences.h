#pragma once
// The screens' own preferences: the skin, and the link's two (reconnect by itself, list every
// device nearby). The desktop's are in DesktopChoices.
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include "IQOSManager.h"

namespace corvane {

class ScreenPreferences final : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The app makes the screens' view models")
  Q_PROPERTY(QString skin READ skin WRITE setSkin NOTIFY skinChanged)
  Q_PROPERTY(bool autoReconnect READ autoReconnect WRITE setAutoReconnect NOTIFY autoReconnectChanged)
  Q_PROPERTY(bool showAllDevices READ showAllDevices WRITE setShowAllDevices NOTIFY showAllDevicesChanged)
 public:
  ScreenPreferences(IQOSManager& link, Preferences& preferences, QObject* parent = nullptr);
  ~ScreenPreferences() override;

  QString skin() const;  // always a valid skin name
  // A name that is not a skin is refused (and logged): the stored choice stays.
  void setSkin(const QString& raw);
  bool autoReconnect() const { return link_.autoReconnect(); }
  void setAutoReconnect(bool on) { link_.setAutoReconnect(on); }
  bool showAllDevices() const { return link_.showAllDevices(); }
  void setShowAllDevices(bool on) { link_.setShowAllDevices(on); }

 signals:
  void skinChanged();
  void autoReconnectChanged();
  void showAllDevicesChanged();

 private:
  IQOSManager& link_;
  Preferences& prefs_;
  Subscription observer_;
};

}  // namespace corvane
