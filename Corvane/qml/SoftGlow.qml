import QtQuick
import QtQuick.Shapes

// A blurred ellipse: full colour out to `core` of its radius, then fading to clear at its
// edge. A radial gradient stretched to the item's shape, so it needs no shader and looks the
// same on every scene-graph backend.
Item {
    id: glow
    property color color: "white"
    property real core: 0.4
    Accessible.ignored: true
    LiveShape {
        anchors.fill: parent
        sourceComponent: Shape {
            antialiasing: true
            ShapePath {
                strokeWidth: -1
                fillGradient: RadialGradient {
                    centerX: glow.width / 2; centerY: glow.width / 2; centerRadius: glow.width / 2
                    focalX: centerX; focalY: centerY
                    GradientStop { position: 0; color: glow.color }
                    GradientStop { position: glow.core; color: glow.color }
                    GradientStop {
                        position: glow.core + (1 - glow.core) * 0.5
                        color: Theme.alpha(glow.color, glow.color.a * 0.3)
                    }
                    GradientStop { position: 1; color: "transparent" }
                }
                // Drawn as a circle as wide as the item, then squeezed to the item's height.
                PathAngleArc {
                    centerX: glow.width / 2; centerY: glow.width / 2
                    radiusX: glow.width / 2; radiusY: glow.width / 2
                    startAngle: 0; sweepAngle: 360
                }
            }
        }
    }
    transform: Scale { yScale: glow.width > 0 ? glow.height / glow.width : 1 }
}
