import QtQuick
import Corvane

// A 3.5-point level bar with the skin's gradient and, while charging, a moving shimmer.
Item {
    id: bar
    objectName: "levelBar"
    property real fraction: 0
    property bool shimmer: false
    property var skin
    property real shimmerPhase: -0.8
    implicitHeight: 3.5 + 2
    // Timers and animations run only while this is drawn in a window that is shown. (Read on an
    // item: inside a Timer or Animation the attached Window is the object's own, always Hidden.)
    readonly property bool onScreen: visible && Window.visibility !== Window.Hidden &&
        Window.visibility !== Window.Minimized
    Item {
        x: 6; y: 2
        width: parent.width - 12; height: 3.5
        clip: true
        Rectangle { anchors.fill: parent; radius: height / 2; color: Qt.rgba(1, 1, 1, 0.08) }
        Rectangle {
            id: fill
            height: parent.height
            radius: height / 2
            width: Math.max(parent.width * Math.min(Math.max(bar.fraction, 0), 1), 4)
            Behavior on width { SpringAnimation { spring: 3; damping: 0.85 } }
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: bar.skin.accentDeep }
                GradientStop { position: 1; color: bar.skin.accentBright }
            }
        }
        Rectangle {
            visible: bar.shimmer
            width: parent.width * 0.45; height: parent.height
            x: parent.width * bar.shimmerPhase
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 0.5; color: Qt.rgba(1, 1, 1, 0.75) }
                GradientStop { position: 1; color: "transparent" }
            }
        }
    }
    // Not a value source on the phase, which could not keep its first value too: the shimmer
    // stays out of sight until this runs.
    NumberAnimation {
        target: bar; property: "shimmerPhase"
        from: -0.8; to: 1.6; duration: 1900; loops: Animation.Infinite
        running: bar.shimmer && bar.onScreen && !ScreenClock.still
    }
}
