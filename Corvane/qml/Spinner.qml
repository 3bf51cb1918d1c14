import QtQuick
import QtQuick.Shapes
import Corvane

// A small spinning arc tinted with the skin's accent. Drawn edge to edge at any size (the
// Basic style's indicator keeps a padding that leaves nothing at 18–22 px). It turns in twelve
// steps a turn, 15 a second, on the scene graph's animation clock and only while it is drawn in
// a window that is shown: the scene changes (and the window is redrawn) at the steps only, which
// is all a spinner needs; on software OpenGL each redraw is most of the cost.
Item {
    id: spinner
    property color color: "white"
    property bool running: true
    property real size: 20
    readonly property bool onScreen: visible && Window.visibility !== Window.Hidden &&
        Window.visibility !== Window.Minimized
    readonly property bool spinning: running && onScreen
    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    LiveShape {
        anchors.fill: parent
        sourceComponent: Shape {
            id: arc
            rotation: spinner.step * 30
            antialiasing: true
            ShapePath {
                strokeColor: Theme.alpha(spinner.color, 0.22)
                strokeWidth: Math.max(1.5, spinner.size / 9)
                fillColor: "transparent"
                PathAngleArc {
                    centerX: spinner.width / 2; centerY: spinner.height / 2
                    radiusX: spinner.width / 2 - spinner.size / 12; radiusY: radiusX
                    startAngle: 0; sweepAngle: 360
                }
            }
            ShapePath {
                strokeColor: spinner.color
                strokeWidth: Math.max(1.5, spinner.size / 9)
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                PathAngleArc {
                    centerX: spinner.width / 2; centerY: spinner.height / 2
                    radiusX: spinner.width / 2 - spinner.size / 12; radiusY: radiusX
                    startAngle: -90; sweepAngle: 100
                }
            }
        }
    }
    property int step  // 0 to 12, moved by the animation below
    NumberAnimation on step {
        from: 0; to: 12; duration: 800; loops: Animation.Infinite
        running: spinner.spinning && !ScreenClock.still
    }
}
