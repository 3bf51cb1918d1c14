#include "HeroPictures.h"

#include <QFile>
#include <QPainter>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSvgRenderer>

#include "HeroArt.h"

namespace corvane {

HeroPictures::HeroPictures() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage HeroPictures::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
  // Only names of the app's own pictures: the id is a path into its resources.
  static const QRegularExpression form(QStringLiteral("^([A-Za-z]+)/(lit|dim|reflection)/([1-4])$"));
  const auto match = form.match(id);
  if (!match.hasMatch()) return {};
  const QString file = QStringLiteral(":/Corvane/images/%1.svg").arg(match.captured(1));
  if (!QFile::exists(file)) return {};
  QSvgRenderer svg(file);
  if (!svg.isValid()) return {};
  const QString look = match.captured(2);
  const int scale = match.captured(3).toInt();
  // The picture at the height asked for (its own otherwise), keeping its proportions.
  QSize pictureSize = svg.defaultSize();
  if (requestedSize.height() > 0 && requestedSize.height() <= 4096) pictureSize.scale(QSize(4096, requestedSize.height()), Qt::KeepAspectRatio);
  if (pictureSize.isEmpty()) return {};
  QImage picture(pictureSize, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  {
    QPainter p(&picture);
    svg.render(&p);
  }
  QImage out;
  if (look == QLatin1String("reflection")) {
    heroart::Reflection spec;
    spec.height = kReflectionHeight * scale;
    spec.deviation = 2.0 * scale;  // blur 4
    out = heroart::reflection(picture, spec);
  } else {
    heroart::Shadow shadow;  // black 0.45, blur 14, 8 down
    shadow.deviation = 4.5 * scale;
    shadow.offsetY = 8 * scale;
    shadow.margin = kShadowMargin * scale;
    out = heroart::withShadow(look == QLatin1String("dim") ? heroart::desaturated(picture, 0.26) : picture, shadow);
  }
  if (size) *size = out.size();
  return out;
}

void addHeroPictures(QQmlEngine& engine) { engine.addImageProvider(QStringLiteral("hero"), new HeroPictures); }

}  // namespace corvane
