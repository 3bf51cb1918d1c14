/*
 * Derives what the screens need from a VibrationSettings record without changing the one passed
 * in, and maps telemetry tags to labels. Writing a new record is left to the caller.
 */
#include "SettingsLogic.h"

#include "Decoders.h"
#include "Translatable.h"

namespace corvane {

std::optional<int> enabledAlertCount(const std::optional<VibrationSettings>& v, DeviceModel model) {
  if (!v) return std::nullopt;
  int n = int(v->heatingStart) + int(v->startingToUse) + int(v->puffEnd) + int(v->manuallyTerminated);
  // An unknown chargeStart counts as off: the four other alerts on and this one unknown give 4.
  if (hasHolderOrUnknown(model) && v->chargeStart.value_or(false)) ++n;
  return n;
}

VibrationSettings vibrationRecordFor(const std::optional<VibrationSettings>& current, AlertSwitch which, bool on) {
  VibrationSettings r = current.value_or(VibrationSettings{});
  switch (which) {
    case AlertSwitch::heatingStart:
      r.heatingStart = on;
      break;
    case AlertSwitch::startingToUse:
      r.startingToUse = on;
      break;
    case AlertSwitch::puffEnd:
      r.puffEnd = on;
      break;
    case AlertSwitch::manuallyTerminated:
      r.manuallyTerminated = on;
      break;
    case AlertSwitch::chargeStart:
      r.chargeStart = on;
      break;
  }
  return r;
}

const char* counterTagLabel(unsigned tag) {
  // QT_TRANSLATE_NOOP only marks the literal for extraction and returns it untranslated; the
  // caller translates it in the "Logic" context.
  if (tag == kPuffCountTag) return QT_TRANSLATE_NOOP("Logic", "累计加热根数");
  if (tag == kDaysUsedTag) return QT_TRANSLATE_NOOP("Logic", "疑似天数/周期");
  return QT_TRANSLATE_NOOP("Logic", "待实测确认");
}

}  // namespace corvane
