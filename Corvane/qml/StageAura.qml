import QtQuick
import QtQuick.Shapes
import Corvane

// The dashboard background: three glows over a vertical gradient. Each frame is computed by
// the link bridge's pure aura function; the timeline runs at 30 frames a second, and only
// while the window is shown.
Item {
    id: aura
    property string skinName: "breeze"
    property bool active: false
    property bool charging: false
    readonly property var skin: Theme.skin(skinName)
    property var frame: AuraClock.frame(active, charging)

    Timer {
        interval: 33
        repeat: true
        running: aura.visible && Window.visibility !== Window.Hidden && Window.visibility !== Window.Minimized
        onTriggered: aura.frame = AuraClock.frame(aura.active, aura.charging)
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: aura.skin.backgroundTop; Behavior on color { ColorAnimation { duration: 650; easing.type: Easing.InOutQuad } } }
            GradientStop { position: 0.5; color: aura.skin.backgroundBase; Behavior on color { ColorAnimation { duration: 650; easing.type: Easing.InOutQuad } } }
            GradientStop { position: 1; color: Qt.rgba(0.022, 0.026, 0.032, 1) }
        }
    }

    component Glow: Shape {
        id: glow
        property real cx: 0.5
        property real cy: 0.5
        property real startRadius: 10
        property real endRadius: 300
        property color inner
        property color middle: "transparent"
        property bool threeStops: false
        anchors.fill: parent
        ShapePath {
            strokeWidth: -1
            fillGradient: RadialGradient {
                centerX: glow.width * glow.cx; centerY: glow.height * glow.cy; centerRadius: glow.endRadius
                focalX: centerX; focalY: centerY; focalRadius: glow.startRadius
                GradientStop { position: 0; color: glow.inner }
                GradientStop { position: glow.threeStops ? 0.5 : 0.999; color: glow.threeStops ? glow.middle : "transparent" }
                GradientStop { position: 1; color: "transparent" }
            }
            startX: 0; startY: 0
            PathLine { x: glow.width; y: 0 }
            PathLine { x: glow.width; y: glow.height }
            PathLine { x: 0; y: glow.height }
            PathLine { x: 0; y: 0 }
        }
    }

    function faded(c, a) { return Qt.rgba(c.r, c.g, c.b, a) }

    Glow { cx: 0.5; cy: 0.02; startRadius: 10; endRadius: 300; inner: aura.faded(aura.skin.accentBright, aura.frame.topOpacity) }
    Glow {
        cx: aura.frame.movingX; cy: aura.frame.movingY; startRadius: 12; endRadius: aura.frame.movingRadius
        inner: aura.faded(aura.skin.accent, aura.frame.movingOpacity)
        middle: aura.faded(aura.skin.accentDeep, aura.frame.movingOpacity * 0.35); threeStops: true
    }
    Glow { cx: aura.frame.sideX; cy: aura.frame.sideY; startRadius: 8; endRadius: 230; inner: aura.faded(aura.skin.auraGlow, aura.frame.sideOpacity) }
}
