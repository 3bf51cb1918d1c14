/*
 * Derives what the dashboard shows from the link's state and the device's model and skin, and
 * detects charging from successive charger levels. The text functions keep no state;
 * ChargingDetector remembers its verdict and the last level until the link stops being ready or
 * the level becomes unknown.
 */
#include "DashboardLogic.h"

#include "Translatable.h"
#include "UnicodeUpper.h"

namespace corvane {

std::string statusText(ConnState state, bool chargerRising, bool hasSavedDevice, bool autoReconnect) {
  switch (state) {
    case ConnState::bluetoothOff:
      return QT_TRANSLATE_NOOP("Logic", "蓝牙未开启");
    case ConnState::idle:
      return hasSavedDevice && autoReconnect ? QT_TRANSLATE_NOOP("Logic", "等待唤醒连接")
                                             : QT_TRANSLATE_NOOP("Logic", "未连接");
    case ConnState::scanning:
      return QT_TRANSLATE_NOOP("Logic", "搜索附近设备");
    case ConnState::connecting:
      return QT_TRANSLATE_NOOP("Logic", "正在连接");
    case ConnState::discovering:
      return QT_TRANSLATE_NOOP("Logic", "读取设备数据");
    case ConnState::ready:
      return chargerRising ? QT_TRANSLATE_NOOP("Logic", "蓝牙已连接 · 充电中")
                           : QT_TRANSLATE_NOOP("Logic", "蓝牙已连接");
  }
  return QT_TRANSLATE_NOOP("Logic", "未连接");
}

bool showsPrimeArt(ConnState state, DeviceModel model) {
  // Until the link is ready the model is not consulted, and the PRIME picture stands in.
  if (state != ConnState::ready) return true;
  return upperUtf8(rawValue(model)).find("PRIME") != std::string::npos;
}

std::string heroTitle(ConnState state, DeviceModel model, DeviceSkin skin, bool english) {
  // Other models show their raw name; the skin's name goes only with the PRIME title.
  if (state == ConnState::ready && !showsPrimeArt(state, model)) return std::string(rawValue(model));
  return std::string(english ? skinEnglishName(skin) : skinChineseName(skin)) + " ILUMA i PRIME";
}

void ChargingDetector::chargerBatteryChanged(std::optional<int> oldValue, std::optional<int> newValue, bool ready) {
  if (!ready || !newValue) {
    rising_ = false;
    lastSeen_.reset();
    return;
  }
  // The caller's old value wins; the remembered level serves when there is none.
  const std::optional<int> baseline = oldValue ? oldValue : lastSeen_;
  if (baseline) {
    // 60 to 61 sets rising, 61 again leaves it, and 60 clears it. A fall measured only against the
    // remembered level does not clear it.
    if (*baseline < *newValue)
      rising_ = true;
    else if (oldValue && *newValue < *oldValue)
      rising_ = false;
  }
  lastSeen_ = newValue;
}

void ChargingDetector::readyChanged(bool ready) {
  if (ready) return;
  rising_ = false;
  lastSeen_.reset();
}

}  // namespace corvane
