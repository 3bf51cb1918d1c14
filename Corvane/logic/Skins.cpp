#include "Skins.h"

namespace corvane {

namespace {
struct SkinNames {
  std::string_view raw, chinese, english, image;
};
constexpr SkinNames kNames[] = {
    {"breeze", "冰川青", "Breeze Blue", "PrimeBreeze"},
    {"garnet", "石榴红", "Garnet Red", "PrimeGarnet"},
    {"midnight", "午夜黑", "Midnight Black", "PrimeMidnight"},
    {"violet", "极光紫", "Digital Violet", "PrimeViolet"},
};
}  // namespace

std::string_view skinRawValue(DeviceSkin s) { return kNames[int(s)].raw; }
std::string_view skinChineseName(DeviceSkin s) { return kNames[int(s)].chinese; }
std::string_view skinEnglishName(DeviceSkin s) { return kNames[int(s)].english; }
std::string_view skinImageName(DeviceSkin s) { return kNames[int(s)].image; }

std::optional<DeviceSkin> parseSkin(std::string_view raw) {
  for (auto s : kAllSkins)
    if (kNames[int(s)].raw == raw) return s;
  return std::nullopt;
}

}  // namespace corvane
