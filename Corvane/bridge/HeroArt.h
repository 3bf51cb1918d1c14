#pragma once
// The device picture's looks, drawn once on the CPU into plain images: its drop shadow, its
// greyer colours while the device is not connected, and its reflection's blur and fade. As shader
// effects they were drawn by the graphics stack, which on software OpenGL kept more memory for
// them than the rest of the dashboard, and the software renderer could not draw them at all.
#include <QImage>

namespace corvane::heroart {

// A blur close to a Gaussian of the given deviation in pixels (three box passes each way).
// Works on premultiplied ARGB; a deviation under half a pixel returns the image as it is.
QImage blurred(const QImage& image, double deviation);

struct Shadow {
  double opacity = 0.45;   // black at this opacity under the picture's opaque parts
  double deviation = 4.5;  // pixels
  int offsetY = 8;         // pixels down
  int margin = 24;         // pixels of room on every side
};
// The picture over its shadow, on an image `margin` pixels larger on every side.
QImage withShadow(const QImage& picture, const Shadow& shadow);

// Each pixel moved toward its grey by `amount` (0 keeps the colours, 1 is grey); alpha kept.
QImage desaturated(const QImage& picture, double amount);

struct Reflection {
  int height = 88;               // pixels: the strip under the picture
  double deviation = 2.0;        // blur, pixels
  double topAlpha = 0.35;        // opacity at the strip's top, fading to none at `fadeEnd`
  double fadeEnd = 36.0 / 44.0;  // of the strip's height
};
// The picture upside down (its foot at the top), blurred, cut to the strip and faded downwards.
QImage reflection(const QImage& picture, const Reflection& reflection);

}  // namespace corvane::heroart
