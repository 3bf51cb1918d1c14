// Compares a tour's pictures with the references kept in the repository, pixel by pixel.
// Usage: picture_compare <references> <pictures> <failures>
// Every picture must have its reference and every reference its picture. A picture differs when
// more than 24 of its pixels are off by more than 16 levels in a channel: a glyph's edge drawn a
// shade otherwise passes; a changed digit, a moved, recoloured or faded element does not (the
// pictures are drawn on a held clock by the software renderer, so two runs agree to the pixel). For each that differs,
// <failures>/<name> shows the reference, the new picture and their difference side by side.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kLevels = 16;
constexpr long long kPixels = 24;

// Pixels of `b` off from `a` by more than kLevels, marked red on a faded copy of `a`.
long long difference(const QImage& a, const QImage& b, QImage& marked) {
  marked = QImage(a.size(), QImage::Format_RGB32);
  long long off = 0;
  for (int y = 0; y < a.height(); ++y) {
    const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    auto* out = reinterpret_cast<QRgb*>(marked.scanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      const int d = std::max({std::abs(qRed(pa[x]) - qRed(pb[x])), std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                              std::abs(qBlue(pa[x]) - qBlue(pb[x])), std::abs(qAlpha(pa[x]) - qAlpha(pb[x]))});
      const int grey = 192 + qGray(pa[x]) / 4;
      out[x] = d > kLevels ? qRgb(255, 0, 0) : qRgb(grey, grey, grey);
      if (d > kLevels) ++off;
    }
  }
  return off;
}

bool writeSideBySide(const QString& path, const QImage& reference, const QImage& picture, const QImage& marked) {
  const int gap = 8;
  QImage sheet(reference.width() + picture.width() + marked.width() + 2 * gap,
               std::max(reference.height(), picture.height()), QImage::Format_RGB32);
  sheet.fill(Qt::white);
  QPainter painter(&sheet);
  painter.drawImage(0, 0, reference);
  painter.drawImage(reference.width() + gap, 0, picture);
  if (!marked.isNull()) painter.drawImage(reference.width() + picture.width() + 2 * gap, 0, marked);
  painter.end();
  return sheet.save(path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: picture_compare <references> <pictures> <failures>\n");
    return 2;
  }
  const QDir references(QString::fromLocal8Bit(argv[1])), pictures(QString::fromLocal8Bit(argv[2]));
  const QDir failures(QString::fromLocal8Bit(argv[3]));
  const QStringList png{QStringLiteral("*.png")};
  QStringList names = pictures.entryList(png, QDir::Files, QDir::Name);
  for (const QString& name : references.entryList(png, QDir::Files, QDir::Name))
    if (!names.contains(name)) names << name;
  if (names.isEmpty()) {
    std::fprintf(stderr, "picture_compare: no pictures in %s\n", argv[2]);
    return 1;
  }
  int bad = 0;
  for (const QString& name : names) {
    const QImage reference = QImage(references.filePath(name)).convertToFormat(QImage::Format_ARGB32);
    const QImage picture = QImage(pictures.filePath(name)).convertToFormat(QImage::Format_ARGB32);
    QString why;
    QImage marked;
    if (reference.isNull()) {
      why = QStringLiteral("no reference (a new state? renew the references and look at it)");
    } else if (picture.isNull()) {
      why = QStringLiteral("not drawn (a state the tour no longer reaches?)");
    } else if (reference.size() != picture.size()) {
      why = QStringLiteral("%1x%2, the reference %3x%4")
                .arg(picture.width())
                .arg(picture.height())
                .arg(reference.width())
                .arg(reference.height());
    } else if (const long long off = difference(reference, picture, marked); off > kPixels) {
      why = QStringLiteral("%1 pixels differ (%2 %)")
                .arg(off)
                .arg(100.0 * double(off) / (reference.width() * reference.height()), 0, 'f', 2);
    }
    if (why.isEmpty()) continue;
    ++bad;
    QString shown;
    if (!reference.isNull() && !picture.isNull() && failures.mkpath(QStringLiteral(".")) &&
        writeSideBySide(failures.filePath(name), reference, picture, marked))
      shown = QStringLiteral("; reference, picture and difference in ") + failures.filePath(name);
    std::printf("%s: %s%s\n", qPrintable(name), qPrintable(why), qPrintable(shown));
  }
  std::printf("%lld of %lld pictures as their references\n", static_cast<long long>(names.size() - bad),
              static_cast<long long>(names.size()));
  return bad ? 1 : 0;
}
