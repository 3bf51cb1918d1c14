#include "SkinTable.h"

#include <QColor>

#include "Skins.h"

namespace corvane {

namespace {
QString text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
QColor colour(const SkinColour& c) { return QColor::fromRgbF(float(c.r), float(c.g), float(c.b)); }
}  // namespace

QStringList SkinTable::order() const {
  QStringList out;
  for (DeviceSkin s : kAllSkins) out << text(skinRawValue(s));
  return out;
}

QVariantMap SkinTable::skins() const {
  QVariantMap out;
  for (DeviceSkin s : kAllSkins) {
    const SkinPalette& p = skinPalette(s);
    out.insert(text(skinRawValue(s)), QVariantMap{{"chineseName", text(skinChineseName(s))},
                                                  {"englishName", text(skinEnglishName(s))},
                                                  {"image", text(skinImageName(s))},
                                                  {"accent", colour(p.accent)},
                                                  {"accentBright", colour(p.accentBright)},
                                                  {"accentDeep", colour(p.accentDeep)},
                                                  {"auraGlow", colour(p.auraGlow)},
                                                  {"backgroundTop", colour(p.backgroundTop)},
                                                  {"backgroundBase", colour(p.backgroundBase)},
                                                  {"swatchTop", colour(p.swatchTop)},
                                                  {"swatchBottom", colour(p.swatchBottom)}});
  }
  return out;
}

}  // namespace corvane
