/*
 * Draws one of the app's SVG pictures at the height in pixels an Image asks for, then has HeroArt
 * put it on a shadow, grey it first, or turn it into a reflection. An id that does not fit the
 * pattern, or a picture that is missing or unreadable, gives a null image and leaves size
 * untouched.
 */
#include "HeroPictures.h"

#include <QFile>
#include <QPainter>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>

#include "HeroArt.h"

namespace corvane {

HeroPictures::HeroPictures() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage HeroPictures::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
  // Only names of the app's own pictures: the id is a path into its resources.
  static const QRegularExpression form(QStringLiteral("^([A-Za-z]+)/(lit|dim|reflection)/([1-9][0-9]{0,2})$"));
  const auto match = form.match(id);
  if (!match.hasMatch()) return {};
  const QString file = QStringLiteral(":/Corvane/images/%1.svg").arg(match.captured(1));
  if (!QFile::exists(file)) return {};
  QSvgRenderer svg(file);
  if (!svg.isValid()) return {};
  const QString look = match.captured(2);
  // The pattern allows 1 to 999 here, so the division for scale below never meets a zero.
  const int points = match.captured(3).toInt();
  // Without a requested height a point is one pixel. An id ending in 200 asked for at 400 pixels
  // gives scale 2, so a shadow margin of 48 pixels.
  const int pixels = requestedSize.height() > 0 ? std::min(requestedSize.height(), 4096) : points;
  const double scale = double(pixels) / points;  // pixels per point
  // The picture at that height, keeping its proportions.
  QSize pictureSize = svg.defaultSize();
  pictureSize.scale(QSize(4096, pixels), Qt::KeepAspectRatio);
  if (pictureSize.isEmpty()) return {};
  QImage picture(pictureSize, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  {
    QPainter p(&picture);
    svg.render(&p);
  }
  QImage out;
  if (look == QLatin1String("reflection")) {
    heroart::Reflection strip;
    strip.height = int(std::lround(kReflectionHeight * scale));
    strip.deviation = 2.0 * scale;  // blur 4
    out = heroart::reflection(picture, strip);
  } else {
    heroart::Shadow shadow;  // black 0.45, blur 14, 8 down
    shadow.deviation = 4.5 * scale;
    shadow.offsetY = int(std::lround(8 * scale));
    shadow.margin = int(std::lround(kShadowMargin * scale));
    out = heroart::withShadow(look == QLatin1String("dim") ? heroart::desaturated(picture, 0.26) : picture, shadow);
  }
  if (size) *size = out.size();
  return out;
}

// The engine takes ownership of the provider, so nothing here deletes it.
void addHeroPictures(QQmlEngine& engine) { engine.addImageProvider(QStringLiteral("hero"), new HeroPictures); }

}  // namespace corvane
