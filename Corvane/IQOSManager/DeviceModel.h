#pragma once
// The ILUMA models, told apart by the advertised name.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

enum class DeviceModel { ilumaOne, iluma, ilumaPrime, ilumaIOne, ilumaI, ilumaIPrime, unknown };

inline constexpr std::array<DeviceModel, 7> kAllDeviceModels = {
    DeviceModel::ilumaOne, DeviceModel::iluma,       DeviceModel::ilumaPrime, DeviceModel::ilumaIOne,
    DeviceModel::ilumaI,   DeviceModel::ilumaIPrime, DeviceModel::unknown};

// The display text, e.g. "ILUMA i PRIME" (lower-case "i" for the second generation).
std::string_view rawValue(DeviceModel model);
// Exactly one of the seven display texts, case-sensitive; nullopt otherwise.
std::optional<DeviceModel> deviceModelFromRawValue(std::string_view text);
// The model a peripheral name stands for; any text, never fails.
DeviceModel detect(std::string_view name);

bool hasHolder(DeviceModel model);
// A model with a holder, or one not recognised: what is asked of it, in case it has one.
bool hasHolderOrUnknown(DeviceModel model);
bool isIGeneration(DeviceModel model);
bool isIHolderOrUnknown(DeviceModel model);

}  // namespace corvane
