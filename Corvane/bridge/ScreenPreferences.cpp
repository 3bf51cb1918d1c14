/*
 * Keeps the skin choice in the preferences store, while the two link switches are held by the link
 * and only relayed. Their change signals come from observing the link, so a change made elsewhere
 * also reaches the screens.
 */
#include "ScreenPreferences.h"

#include "Skins.h"

namespace corvane {

namespace {
const std::string kSkinKey = "selectedDeviceSkin";
}

ScreenPreferences::ScreenPreferences(IQOSManager& link, Preferences& preferences, QObject* parent)
    : QObject(parent), link_(link), prefs_(preferences) {
  observer_ = link_.observe([this](Property p) {
    if (p == Property::autoReconnect) emit autoReconnectChanged();
    if (p == Property::showAllDevices) emit showAllDevicesChanged();
  });
}

ScreenPreferences::~ScreenPreferences() { observer_.reset(); }

QString ScreenPreferences::skin() const {
  const auto raw = prefs_.stringValue(kSkinKey).value_or("");
  return QString::fromUtf8(skinRawValue(skinOrDefault(raw)).data());
}

void ScreenPreferences::setSkin(const QString& raw) {
  if (!parseSkin(raw.toStdString())) {
    qWarning("corvane: the screens asked for an unknown skin '%s'", qPrintable(raw));  // a fault in the QML
    return;
  }
  // Must be worked out before the write. Comparing the stored text too catches picking the default
  // when nothing is stored: skin() already equals it, yet the signal is still raised.
  const bool changed = skin() != raw || prefs_.stringValue(kSkinKey) != raw.toStdString();
  prefs_.setValue(kSkinKey, raw.toStdString());
  if (changed) emit skinChanged();
}

}  // namespace corvane
