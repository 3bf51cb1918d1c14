import QtQuick
import QtQuick.Shapes

// The small colour dot that stands for a skin.
Rectangle {
    id: swatch
    color: "transparent"
    property string skinName: "breeze"
    property real size: 14
    property color outline: "white"
    property real outlineWidth: 0.8
    readonly property var s: Theme.skin(skinName)
    width: size; height: size; radius: size / 2
    border.color: outline
    border.width: outlineWidth
    // The skin's swatch runs from the top-leading to the bottom-trailing corner.
    LiveShape {
        anchors.fill: parent
        anchors.margins: swatch.border.width
        z: -1
        sourceComponent: Shape {
            id: swatchShape
            anchors.fill: parent
            antialiasing: true
            ShapePath {
                strokeWidth: -1
                fillGradient: LinearGradient {
                    x1: 0; y1: 0; x2: swatchShape.width; y2: swatchShape.height
                    GradientStop { position: 0; color: swatch.s.swatchTop }
                    GradientStop { position: 1; color: swatch.s.swatchBottom }
                }
                PathAngleArc {
                    centerX: swatchShape.width / 2; centerY: swatchShape.height / 2
                    radiusX: swatchShape.width / 2; radiusY: swatchShape.height / 2
                    startAngle: 0; sweepAngle: 360
                }
            }
        }
    }
}
