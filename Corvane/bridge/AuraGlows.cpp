#include "AuraGlows.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <cmath>

namespace corvane {

namespace {
constexpr int kDownscale = 4;

QColor faded(QColor c, double alpha) {
  c.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
  return c;
}

// A radial glow from `inner` at the focal circle to clear at `outer` radius, through `middle`
// at half way when given; painted only over the square it can reach.
void glow(QPainter& p, QPointF centre, double focal, double outer, QColor inner, const QColor* middle) {
  if (outer <= 0) return;
  QRadialGradient g(centre, outer, centre, focal);
  g.setColorAt(0, inner);
  if (middle) g.setColorAt(0.5, *middle);
  QColor clear = inner;
  clear.setAlpha(0);
  g.setColorAt(middle ? 1.0 : 0.999, clear);
  g.setColorAt(1, clear);
  p.fillRect(QRectF(centre.x() - outer, centre.y() - outer, 2 * outer, 2 * outer), g);
}
}  // namespace

AuraGlows::AuraGlows(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(false);
  setSmooth(true);  // scaled up with bilinear filtering
  setOpaquePainting(true);
  connect(this, &AuraGlows::changed, this, [this] { update(); });
}

void AuraGlows::setFrame(const QVariantMap& frame) {
  frame_ = frame;
  emit changed();
}

void AuraGlows::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
  setTextureSize(QSize(std::max(1, int(std::ceil(newGeometry.width() / kDownscale))),
                       std::max(1, int(std::ceil(newGeometry.height() / kDownscale)))));
}

void AuraGlows::paint(QPainter* painter) {
  // The painter works in item coordinates; the texture's scale is applied for us.
  const double w = width(), h = height();
  const auto value = [this](const char* key) { return frame_.value(key).toDouble(); };
  QLinearGradient background(0, 0, 0, h);
  background.setColorAt(0, backgroundTop_);
  background.setColorAt(0.5, backgroundBase_);
  background.setColorAt(1, QColor::fromRgbF(0.022f, 0.026f, 0.032f));
  painter->fillRect(QRectF(0, 0, w, h), background);
  glow(*painter, {w * 0.5, h * 0.02}, 10, 300, faded(accentBright_, value("topOpacity")), nullptr);
  const QColor middle = faded(accentDeep_, value("movingOpacity") * 0.35);
  glow(*painter, {w * value("movingX"), h * value("movingY")}, 12, value("movingRadius"),
       faded(accent_, value("movingOpacity")), &middle);
  glow(*painter, {w * value("sideX"), h * value("sideY")}, 8, 230, faded(auraGlow_, value("sideOpacity")), nullptr);
}

}  // namespace corvane
