#pragma once
// The skins as QML reads them (Theme.skins): names, picture and colours, from the screen logic.
#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QVariant>

namespace corvane {

class SkinTable final : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QStringList order READ order CONSTANT)
  Q_PROPERTY(QVariantMap skins READ skins CONSTANT)
  // The colours all skins share, each as a colour (not read out of a map), so QML knows their type.
  Q_PROPERTY(QColor statusGood READ statusGood CONSTANT)
  Q_PROPERTY(QColor statusWarning READ statusWarning CONSTANT)
  Q_PROPERTY(QColor statusCritical READ statusCritical CONSTANT)
 public:
  using QObject::QObject;
  QStringList order() const;
  // Raw value -> { name, subtitle, chineseName, englishName, image, accent, accentBright, accentDeep, auraGlow,
  // backgroundTop, backgroundBase, swatchTop, swatchBottom }.
  QVariantMap skins() const;
  // { statusGood, statusWarning, statusCritical }: the colours all skins share.
  QVariantMap status() const;
  QColor statusGood() const { return status().value("statusGood").value<QColor>(); }
  QColor statusWarning() const { return status().value("statusWarning").value<QColor>(); }
  QColor statusCritical() const { return status().value("statusCritical").value<QColor>(); }
};

}  // namespace corvane
