/*
 * Looks up skin names and colours in two constant tables indexed by the enum's integer value, and
 * finds the enum value for a raw name by searching the first. Returned views and references point
 * at static data, so they stay valid for the whole run.
 */
#include "Skins.h"

namespace corvane {

namespace {
struct SkinNames {
  std::string_view raw, chinese, english, image;
};
// Rows must follow the order of DeviceSkin: garnet is 1 and picks the second row. Swapped rows
// would still compile.
constexpr SkinNames kNames[] = {
    {"breeze", "冰川青", "Breeze Blue", "PrimeBreeze"},
    {"garnet", "石榴红", "Garnet Red", "PrimeGarnet"},
    {"midnight", "午夜黑", "Midnight Black", "PrimeMidnight"},
    {"violet", "极光紫", "Digital Violet", "PrimeViolet"},
};
// Same row order as kNames. Within a row the triples follow SkinPalette's fields, accent first and
// swatchBottom last.
constexpr SkinPalette kPalettes[] = {
    {{0.549, 0.816, 0.831},
     {0.682, 0.933, 0.949},
     {0.361, 0.647, 0.675},
     {0.28, 0.56, 0.68},
     {0.047, 0.075, 0.09},
     {0.027, 0.035, 0.043},
     {0.72, 0.94, 0.95},
     {0.42, 0.71, 0.74}},
    {{0.831, 0.51, 0.62},
     {0.925, 0.643, 0.737},
     {0.588, 0.275, 0.396},
     {0.48, 0.22, 0.42},
     {0.086, 0.051, 0.071},
     {0.035, 0.027, 0.035},
     {0.89, 0.6, 0.71},
     {0.55, 0.25, 0.36}},
    {{0.573, 0.659, 0.749},
     {0.741, 0.82, 0.902},
     {0.345, 0.427, 0.518},
     {0.25, 0.36, 0.52},
     {0.055, 0.075, 0.102},
     {0.027, 0.035, 0.047},
     {0.59, 0.66, 0.74},
     {0.24, 0.29, 0.36}},
    {{0.608, 0.545, 1.0},
     {0.761, 0.714, 1.0},
     {0.396, 0.31, 0.878},
     {0.35, 0.24, 0.78},
     {0.067, 0.051, 0.114},
     {0.031, 0.027, 0.047},
     {0.7, 0.64, 1.0},
     {0.35, 0.26, 0.79}},
};
}  // namespace

const SkinPalette& skinPalette(DeviceSkin s) { return kPalettes[int(s)]; }

const StatusPalette& statusPalette() {
  static constexpr StatusPalette kStatus{{0.45, 0.85, 0.64}, {0.95, 0.74, 0.36}, {0.925, 0.494, 0.494}};
  return kStatus;
}

std::string_view skinRawValue(DeviceSkin s) { return kNames[int(s)].raw; }
std::string_view skinChineseName(DeviceSkin s) { return kNames[int(s)].chinese; }
std::string_view skinEnglishName(DeviceSkin s) { return kNames[int(s)].english; }
std::string_view skinImageName(DeviceSkin s) { return kNames[int(s)].image; }

std::optional<DeviceSkin> parseSkin(std::string_view raw) {
  // Searches through kAllSkins, so a new skin has to be added there as well as to both tables.
  for (auto s : kAllSkins)
    if (kNames[int(s)].raw == raw) return s;
  return std::nullopt;
}

}  // namespace corvane
