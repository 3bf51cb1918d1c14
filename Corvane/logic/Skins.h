#pragma once
// The four colour skins: names, colours and parsing. The screens read them from here.
#include <array>
#include <optional>
#include <string_view>

namespace corvane {

enum class DeviceSkin { breeze, garnet, midnight, violet };
inline constexpr std::array<DeviceSkin, 4> kAllSkins = {DeviceSkin::breeze, DeviceSkin::garnet, DeviceSkin::midnight,
                                                        DeviceSkin::violet};

std::string_view skinRawValue(DeviceSkin s);
std::string_view skinChineseName(DeviceSkin s);
std::string_view skinEnglishName(DeviceSkin s);
std::string_view skinImageName(DeviceSkin s);

struct SkinColour {
  double r, g, b;
};
struct SkinPalette {
  SkinColour accent, accentBright, accentDeep, auraGlow, backgroundTop, backgroundBase, swatchTop, swatchBottom;
};
const SkinPalette& skinPalette(DeviceSkin s);
// The colours every skin shares: the status colours (health, low battery) among them.
struct StatusPalette {
  SkinColour statusGood, statusWarning, statusCritical;
};
const StatusPalette& statusPalette();
// Exact, case-sensitive; nullopt for anything else.
std::optional<DeviceSkin> parseSkin(std::string_view raw);
// What every screen uses: the stored skin, or breeze when it is not one.
inline DeviceSkin skinOrDefault(std::string_view raw) { return parseSkin(raw).value_or(DeviceSkin::breeze); }

}  // namespace corvane
