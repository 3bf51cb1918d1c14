#pragma once
// The skins as QML reads them (Theme.skins): names, picture and colours, from the screen logic.
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace corvane {

class SkinTable final : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QStringList order READ order CONSTANT)
  Q_PROPERTY(QVariantMap skins READ skins CONSTANT)
  Q_PROPERTY(QVariantMap status READ status CONSTANT)
 public:
  using QObject::QObject;
  QStringList order() const;
  // Raw value -> { name, subtitle, chineseName, englishName, image, accent, accentBright, accentDeep, auraGlow,
  // backgroundTop, backgroundBase, swatchTop, swatchBottom }.
  QVariantMap skins() const;
  // { statusGood, statusWarning, statusCritical }: the colours all skins share.
  QVariantMap status() const;
};

}  // namespace corvane
