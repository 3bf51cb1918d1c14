/*
 * Maps device names to models and models to display text, and groups models by what they offer. A
 * name that matches nothing becomes unknown, which the OrUnknown predicates accept and the plain
 * ones reject.
 */
#include "DeviceModel.h"

#include "UnicodeUpper.h"

namespace corvane {

std::string_view rawValue(DeviceModel model) {
  switch (model) {
    case DeviceModel::ilumaOne:
      return "ILUMA ONE";
    case DeviceModel::iluma:
      return "ILUMA";
    case DeviceModel::ilumaPrime:
      return "ILUMA PRIME";
    case DeviceModel::ilumaIOne:
      return "ILUMA i ONE";
    case DeviceModel::ilumaI:
      return "ILUMA i";
    case DeviceModel::ilumaIPrime:
      return "ILUMA i PRIME";
    case DeviceModel::unknown:
      return "Unknown";
  }
  return "Unknown";
}

// Searches through rawValue, so both directions share one set of texts. "Unknown" yields the
// unknown model, not nullopt.
std::optional<DeviceModel> deviceModelFromRawValue(std::string_view text) {
  for (auto m : kAllDeviceModels)
    if (rawValue(m) == text) return m;
  return std::nullopt;
}

// The text may stand anywhere in the name, in any case, and the first match wins. "Iluma i Prime"
// also contains "ILUMA I" and "ILUMA" once upper-cased, so the table order must be kept.
DeviceModel detect(std::string_view name) {
  const std::string upper = upperUtf8(name);
  // Most specific first: each later text is contained in some earlier one.
  static constexpr std::pair<std::string_view, DeviceModel> kOrder[] = {
      {"ILUMA I PRIME", DeviceModel::ilumaIPrime},
      {"ILUMA I ONE", DeviceModel::ilumaIOne},
      {"ILUMA I", DeviceModel::ilumaI},
      {"ILUMA PRIME", DeviceModel::ilumaPrime},
      {"ILUMA ONE", DeviceModel::ilumaOne},
      {"ILUMA", DeviceModel::iluma},
  };
  for (const auto& [text, model] : kOrder)
    if (upper.find(text) != std::string::npos) return model;
  return DeviceModel::unknown;
}

bool hasHolder(DeviceModel m) {
  return m == DeviceModel::iluma || m == DeviceModel::ilumaPrime || m == DeviceModel::ilumaI ||
         m == DeviceModel::ilumaIPrime;
}

bool hasHolderOrUnknown(DeviceModel m) { return hasHolder(m) || m == DeviceModel::unknown; }

bool isIGeneration(DeviceModel m) {
  return m == DeviceModel::ilumaIOne || m == DeviceModel::ilumaI || m == DeviceModel::ilumaIPrime;
}

// Leaves out ilumaIOne, which is of the i generation but has no holder.
bool isIHolderOrUnknown(DeviceModel m) {
  return m == DeviceModel::ilumaI || m == DeviceModel::ilumaIPrime || m == DeviceModel::unknown;
}

}  // namespace corvane
