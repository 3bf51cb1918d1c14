#pragma once
// The dashboard's background gradient and three glows, painted on the CPU into a texture a quarter of the item's size
// and scaled up smoothly. They are soft gradients, so nothing is lost, and a frame costs a few
// thousand pixels instead of three full-window gradient fills: on software OpenGL that is the
// difference between a busy core and an idle one. One paint per frame of the aura's clock.
#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QQuickPaintedItem>
#include <QVariantMap>

namespace corvane {

class AuraGlows : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantMap frame MEMBER frame_ WRITE setFrame NOTIFY changed)
  Q_PROPERTY(QColor backgroundTop MEMBER backgroundTop_ NOTIFY changed)
  Q_PROPERTY(QColor backgroundBase MEMBER backgroundBase_ NOTIFY changed)
  Q_PROPERTY(QColor accent MEMBER accent_ NOTIFY changed)
  Q_PROPERTY(QColor accentBright MEMBER accentBright_ NOTIFY changed)
  Q_PROPERTY(QColor accentDeep MEMBER accentDeep_ NOTIFY changed)
  Q_PROPERTY(QColor auraGlow MEMBER auraGlow_ NOTIFY changed)
 public:
  explicit AuraGlows(QQuickItem* parent = nullptr);
  void paint(QPainter* painter) override;
  void setFrame(const QVariantMap& frame);

 signals:
  void changed();

 protected:
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  QVariantMap frame_;
  QColor backgroundTop_, backgroundBase_, accent_, accentBright_, accentDeep_, auraGlow_;
};

}  // namespace corvane
