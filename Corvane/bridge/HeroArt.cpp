#include "HeroArt.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

namespace corvane::heroart {
namespace {

// One box pass along a line of `count` pixels `stride` apart, each of the four channels.
void boxLine(QRgb* line, int count, std::ptrdiff_t stride, int radius, std::vector<QRgb>& scratch) {
  scratch.resize(count);
  for (int i = 0; i < count; ++i) scratch[i] = line[i * stride];
  const int width = 2 * radius + 1;
  std::array<int, 4> sum{};
  auto add = [&](QRgb p, int sign) {
    sum[0] += sign * qAlpha(p);
    sum[1] += sign * qRed(p);
    sum[2] += sign * qGreen(p);
    sum[3] += sign * qBlue(p);
  };
  // Outside the image is transparent.
  for (int i = 0; i <= radius && i < count; ++i) add(scratch[i], 1);
  for (int i = 0; i < count; ++i) {
    auto mean = [&](int total) { return (total + width / 2) / width; };  // rounded: six passes keep the ink
    line[i * stride] = qRgba(mean(sum[1]), mean(sum[2]), mean(sum[3]), mean(sum[0]));
    if (i + radius + 1 < count) add(scratch[i + radius + 1], 1);
    if (i - radius >= 0) add(scratch[i - radius], -1);
  }
}

}  // namespace

QImage blurred(const QImage& image, double deviation) {
  QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (deviation < 0.5 || out.isNull()) return out;
  // Three boxes of width w give a deviation of sqrt((w² - 1) / 4): w from the deviation asked.
  const int radius = std::max(1, int(std::lround((std::sqrt(4 * deviation * deviation + 1) - 1) / 2)));
  std::vector<QRgb> scratch;
  const int w = out.width(), h = out.height();
  auto* bits = reinterpret_cast<QRgb*>(out.bits());
  // Wide: a row's offset (y × stride) would overflow an int in a large enough image.
  const std::ptrdiff_t stride = out.bytesPerLine() / std::ptrdiff_t(sizeof(QRgb));
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < h; ++y) boxLine(bits + y * stride, w, 1, radius, scratch);
    for (int x = 0; x < w; ++x) boxLine(bits + x, h, stride, radius, scratch);
  }
  return out;
}

QImage withShadow(const QImage& picture, const Shadow& shadow) {
  const QImage source = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QImage silhouette(source.width() + 2 * shadow.margin, source.height() + 2 * shadow.margin,
                    QImage::Format_ARGB32_Premultiplied);
  silhouette.fill(Qt::transparent);
  {
    QPainter p(&silhouette);
    p.drawImage(shadow.margin, shadow.margin + shadow.offsetY, source);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);  // keep the shape, make it black
    p.fillRect(silhouette.rect(), QColor(0, 0, 0, int(std::lround(255 * shadow.opacity))));
  }
  QImage out = blurred(silhouette, shadow.deviation);
  QPainter p(&out);
  p.drawImage(shadow.margin, shadow.margin, source);
  p.end();
  return out;
}

QImage desaturated(const QImage& picture, double amount) {
  QImage out = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const double keep = 1.0 - std::clamp(amount, 0.0, 1.0);
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const QRgb c = line[x];
      const double grey = 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c);  // premultiplied: stays <= alpha
      auto mix = [&](int v) { return int(std::lround(grey + (v - grey) * keep)); };
      line[x] = qRgba(mix(qRed(c)), mix(qGreen(c)), mix(qBlue(c)), qAlpha(c));
    }
  }
  return out;
}

QImage reflection(const QImage& picture, const Reflection& strip) {
  const QImage flipped = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied).mirrored(false, true);
  // Blurred whole, so that the strip's lower edge blurs into what lies below it, then cut.
  QImage out = blurred(flipped, strip.deviation).copy(0, 0, flipped.width(), std::min(strip.height, flipped.height()));
  const double fadeRows = std::max(1.0, strip.fadeEnd * strip.height);
  for (int y = 0; y < out.height(); ++y) {
    const double alpha = std::max(0.0, strip.topAlpha * (1.0 - y / fadeRows));
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const QRgb c = line[x];
      auto scale = [&](int v) { return int(std::lround(v * alpha)); };
      line[x] = qRgba(scale(qRed(c)), scale(qGreen(c)), scale(qBlue(c)), scale(qAlpha(c)));
    }
  }
  return out;
}

}  // namespace corvane::heroart
