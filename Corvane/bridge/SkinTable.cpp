/*
 * Turns the skin palettes and names into Qt values that QML can read. order() gives the raw skin
 * names in sequence, and each is also a key of the map from skins(). Both are needed because a
 * QVariantMap sorts by key and would lose the sequence. Everything is built afresh on each call.
 */
#include "SkinTable.h"

#include <QColor>
#include <QCoreApplication>

#include "Language.h"
#include "Skins.h"

namespace corvane {

namespace {
// Passes the size explicitly, since a string_view need not end in a null.
QString text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
// Components are fractions from 0 to 1, not 0 to 255, so 0.5 is half intensity. Alpha is left at
// its default, fully opaque.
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
    // "name" in the screens' language; "subtitle" the English name under a Chinese one.
    const bool en = screensSpeakEnglish();
    // The language only decides "name" and "subtitle"; the two fixed-language names are there
    // either way.
    out.insert(text(skinRawValue(s)), QVariantMap{{"name", text(en ? skinEnglishName(s) : skinChineseName(s))},
                                                  {"subtitle", en ? QString() : text(skinEnglishName(s))},
                                                  {"chineseName", text(skinChineseName(s))},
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

QVariantMap SkinTable::status() const {
  const StatusPalette& p = statusPalette();
  // The colour getters in the header look these keys up by text; a key renamed here alone would
  // give them an invalid colour without any error.
  return {{"statusGood", colour(p.statusGood)},
          {"statusWarning", colour(p.statusWarning)},
          {"statusCritical", colour(p.statusCritical)}};
}

}  // namespace corvane
