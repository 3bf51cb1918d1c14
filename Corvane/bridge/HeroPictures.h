#pragma once
// The dashboard's device picture with its looks baked in (HeroArt), for Image items:
//   image://hero/<picture>/<look>/<height in points>
// <picture> is one of the app's device pictures (images/<picture>.svg); <look> is "lit" (on its
// shadow), "dim" (on its shadow, greyer: not connected) or "reflection" (the strip under it). The
// picture is drawn as tall as the Image's sourceSize asks in pixels (Qt multiplies it by the
// screen's pixel ratio), and every look's sizes in points follow that scale: "lit" and "dim" come
// back with 24 points of room for the shadow on every side, "reflection" as a 44-point strip.
#include <QQuickImageProvider>

class QQmlEngine;

namespace corvane {

class HeroPictures final : public QQuickImageProvider {
 public:
  HeroPictures();
  QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

  static constexpr int kShadowMargin = 24;      // points
  static constexpr int kReflectionHeight = 44;  // points
};

// Lets the engine's Image items ask for image://hero/… .
void addHeroPictures(QQmlEngine& engine);

}  // namespace corvane
