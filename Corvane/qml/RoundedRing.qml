import QtQuick
import QtQuick.Shapes

// The outline of a rounded rectangle drawn inside its edge and filled with a gradient, which a
// Rectangle's border cannot take: the band between the outer and the inner rounded rectangle,
// filled even-odd. Plain geometry, so it draws the same on every scene-graph backend.
Item {
    id: ring
    property real radius: 18
    property real lineWidth: 0.8
    property color topColor: "white"
    property color bottomColor: "transparent"

    // Drawn only while the ring is in a window (see LiveShape).
    LiveShape {
        anchors.fill: parent
        sourceComponent: Shape {
            antialiasing: true
            ShapePath {
                strokeWidth: -1
                fillRule: ShapePath.OddEvenFill
                fillGradient: LinearGradient {
                    x1: 0; y1: 0; x2: 0; y2: ring.height
                    GradientStop { position: 0; color: ring.topColor }
                    GradientStop { position: 1; color: ring.bottomColor }
                }
                // Outer edge.
                startX: ring.radius; startY: 0
                PathLine { x: ring.width - ring.radius; y: 0 }
                PathArc { x: ring.width; y: ring.radius; radiusX: ring.radius; radiusY: ring.radius }
                PathLine { x: ring.width; y: ring.height - ring.radius }
                PathArc { x: ring.width - ring.radius; y: ring.height; radiusX: ring.radius; radiusY: ring.radius }
                PathLine { x: ring.radius; y: ring.height }
                PathArc { x: 0; y: ring.height - ring.radius; radiusX: ring.radius; radiusY: ring.radius }
                PathLine { x: 0; y: ring.radius }
                PathArc { x: ring.radius; y: 0; radiusX: ring.radius; radiusY: ring.radius }
                // Inner edge, one line width in.
                PathMove { x: ring.radius; y: ring.lineWidth }
                PathLine { x: ring.width - ring.radius; y: ring.lineWidth }
                PathArc {
                    x: ring.width - ring.lineWidth; y: ring.radius
                    radiusX: ring.radius - ring.lineWidth; radiusY: ring.radius - ring.lineWidth
                }
                PathLine { x: ring.width - ring.lineWidth; y: ring.height - ring.radius }
                PathArc {
                    x: ring.width - ring.radius; y: ring.height - ring.lineWidth
                    radiusX: ring.radius - ring.lineWidth; radiusY: ring.radius - ring.lineWidth
                }
                PathLine { x: ring.radius; y: ring.height - ring.lineWidth }
                PathArc {
                    x: ring.lineWidth; y: ring.height - ring.radius
                    radiusX: ring.radius - ring.lineWidth; radiusY: ring.radius - ring.lineWidth
                }
                PathLine { x: ring.lineWidth; y: ring.radius }
                PathArc {
                    x: ring.radius; y: ring.lineWidth
                    radiusX: ring.radius - ring.lineWidth; radiusY: ring.radius - ring.lineWidth
                }
            }
        }
    }
}
