// The device picture's baked looks: where the shadow falls, how grey "dim" is, how the
// reflection fades, and what the image provider refuses.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "HeroArt.h"
#include "HeroPictures.h"

using namespace corvane;

namespace {

// A 40 × 50 opaque red block in a 100 × 100 transparent image, nearer the top (rows 10 to 59),
// so that upside down is told from upright.
QImage block() {
  QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter(&image).fillRect(30, 10, 40, 50, QColor(220, 30, 30));
  return image;
}
int alphaAt(const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)); }

}  // namespace

TEST(HeroArt, BlurSpreadsWithoutGainingOrLosingInk) {
  QImage dot(41, 41, QImage::Format_ARGB32_Premultiplied);
  dot.fill(Qt::transparent);
  QPainter(&dot).fillRect(18, 18, 5, 5, Qt::white);
  const QImage soft = heroart::blurred(dot, 3.0);
  long before = 0, after = 0;
  for (int y = 0; y < 41; ++y)
    for (int x = 0; x < 41; ++x) before += alphaAt(dot, x, y), after += alphaAt(soft, x, y);
  EXPECT_NEAR(double(after), double(before), before * 0.03);     // rounding only
  EXPECT_LT(alphaAt(soft, 20, 20), 255);                         // the centre gave some away
  EXPECT_GT(alphaAt(soft, 20, 12), 0);                           // to 8 pixels out
  EXPECT_NEAR(alphaAt(soft, 20, 12), alphaAt(soft, 20, 28), 1);  // evenly up and down
  EXPECT_NEAR(alphaAt(soft, 12, 20), alphaAt(soft, 20, 12), 1);  // and across
  EXPECT_EQ(heroart::blurred(dot, 0.2), dot.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

TEST(HeroArt, ShadowFallsBelowThePictureWhichStaysAsItWas) {
  const QImage picture = block();
  heroart::Shadow shadow;  // black 0.45, deviation 4.5, 8 down, 24 of room
  const QImage out = heroart::withShadow(picture, shadow);
  ASSERT_EQ(out.size(), QSize(148, 148));
  // The picture, unchanged, 24 in.
  EXPECT_EQ(out.pixel(24 + 50, 24 + 30), picture.pixel(50, 30));
  // Below its foot: a dark, half-transparent shadow, darker just under it than further down.
  const int foot = 24 + 60;
  EXPECT_EQ(qRed(out.pixel(74, foot + 3)), 0);
  EXPECT_GT(alphaAt(out, 74, foot + 3), 60);
  EXPECT_LE(alphaAt(out, 74, foot + 3), 115);  // at most 0.45
  EXPECT_GT(alphaAt(out, 74, foot + 3), alphaAt(out, 74, foot + 12));
  // More shadow under the foot than over the head: it is 8 down.
  EXPECT_GT(alphaAt(out, 74, foot + 4), alphaAt(out, 74, 24 + 10 - 4));
  EXPECT_EQ(alphaAt(out, 1, 1), 0);
}

TEST(HeroArt, DimMovesColoursTowardGreyAndKeepsAlpha) {
  const QImage picture = block();
  const QImage same = heroart::desaturated(picture, 0);
  EXPECT_EQ(same.pixel(50, 30), picture.pixel(50, 30));
  const QImage grey = heroart::desaturated(picture, 1);
  EXPECT_EQ(qRed(grey.pixel(50, 30)), qGreen(grey.pixel(50, 30)));
  const QImage dim = heroart::desaturated(picture, 0.26);
  const QRgb c = dim.pixel(50, 30);
  EXPECT_LT(qRed(c), 220);
  EXPECT_GT(qRed(c), qRed(grey.pixel(50, 30)));
  EXPECT_GT(qGreen(c), 30);
  EXPECT_EQ(qAlpha(c), 255);
  EXPECT_EQ(alphaAt(dim, 5, 5), 0);
}

TEST(HeroArt, ReflectionStartsAtTheFootAndFadesOut) {
  const QImage picture = block();
  heroart::Reflection strip;  // 88 high, 0.35 at the top, gone at 36/44 of it
  strip.deviation = 1.0;
  const QImage out = heroart::reflection(picture, strip);
  ASSERT_EQ(out.size(), QSize(100, 88));
  // Upside down, the block's foot (row 59, 40 from the bottom) comes first, at row 40.
  EXPECT_EQ(alphaAt(out, 50, 20), 0);
  EXPECT_GT(alphaAt(out, 50, 44), 0);
  EXPECT_LE(alphaAt(out, 50, 44), int(255 * 0.35));
  EXPECT_GT(alphaAt(out, 50, 44), alphaAt(out, 50, 60));
  EXPECT_EQ(alphaAt(out, 50, 75), 0);                             // past 36/44 of the strip
  EXPECT_GT(qRed(out.pixel(50, 50)), qGreen(out.pixel(50, 50)));  // still the picture's colour
}

// The looks' sizes follow the pixels asked for: at twice the points, and at twice that again
// (a screen with a pixel ratio of 2), the room for the shadow and the strip scale with the picture.
TEST(HeroPicturesProvider, MakesEachLookAtTheScaleAskedAndRefusesAnythingElse) {
  HeroPictures provider;
  QSize size;
  for (const int pixels : {488, 976}) {
    const int room = 2 * HeroPictures::kShadowMargin * pixels / 244;
    const QImage lit = provider.requestImage("PrimeBreeze/lit/244", &size, QSize(0, pixels));
    ASSERT_FALSE(lit.isNull());
    EXPECT_EQ(lit.height(), pixels + room) << pixels;
    EXPECT_EQ(size, lit.size());
    const QImage dim = provider.requestImage("PrimeBreeze/dim/244", &size, QSize(0, pixels));
    EXPECT_EQ(dim.size(), lit.size());
    EXPECT_NE(dim, lit);
    const QImage strip = provider.requestImage("PrimeGarnet/reflection/244", &size, QSize(0, pixels));
    EXPECT_EQ(strip.height(), HeroPictures::kReflectionHeight * pixels / 244) << pixels;
    EXPECT_EQ(strip.width(), lit.width() - room) << pixels;
  }
  for (const char* id :
       {"", "PrimeBreeze", "PrimeBreeze/lit", "PrimeBreeze/glow/244", "PrimeBreeze/lit/0", "PrimeBreeze/lit/9999",
        "../PrimeBreeze/lit/244", "Prime Breeze/lit/244", "NoSuchPicture/lit/244", "PrimeBreeze/lit/244/x"})
    EXPECT_TRUE(provider.requestImage(id, &size, QSize(0, 488)).isNull()) << id;
}
