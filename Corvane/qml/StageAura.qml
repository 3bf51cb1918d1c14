import QtQuick
import Corvane

// The dashboard background: three glows over a vertical gradient. Each frame is computed by
// the screen logic's pure aura function (AuraGlows); the timeline runs at 10 frames a second (the glows breathe
// over seconds and the picture floats by at most 4 points a second: 0.4 of a point a frame),
// only while the window is shown and the device is there (ready or charging): without it the
// glows stand still, so an app that waits for an absent device draws nothing. Every frame
// redraws the whole window, so the rate is most of what a shown, connected app costs.
Item {
    id: aura
    property string skinName: "breeze"
    property bool active: false
    property bool charging: false
    readonly property var skin: Theme.skin(skinName)
    property var frame: ScreenClock.frame(active, charging)
    // The dashboard's one clock: whatever else moves with time follows this tick, so the
    // window redraws 10 times a second, not once per timer.
    signal ticked()
    // Timers and animations run only while this is drawn in a window that is shown. (Read on an
    // item: inside a Timer or Animation the attached Window is the object's own, always Hidden.)
    readonly property bool onScreen: visible && Window.visibility !== Window.Hidden &&
        Window.visibility !== Window.Minimized

    readonly property bool moving: aura.onScreen && (aura.active || aura.charging)
    Timer {
        interval: 100
        repeat: true
        running: aura.moving
        onTriggered: { aura.frame = ScreenClock.frame(aura.active, aura.charging); aura.ticked() }
    }
    // Still: one frame for the new state, then nothing.
    onMovingChanged: if (!moving) { frame = ScreenClock.frame(active, charging); ticked() }

    // The background gradient is painted with the glows, as one opaque texture: one
    // full-window layer fewer for software OpenGL to blend every frame.
    property color backgroundTop: skin.backgroundTop
    property color backgroundBase: skin.backgroundBase
    Behavior on backgroundTop { ColorAnimation { duration: 650; easing.type: Easing.InOutQuad } }
    Behavior on backgroundBase { ColorAnimation { duration: 650; easing.type: Easing.InOutQuad } }

    AuraGlows {
        anchors.fill: parent
        frame: aura.frame
        backgroundTop: aura.backgroundTop
        backgroundBase: aura.backgroundBase
        accent: aura.skin.accent
        accentBright: aura.skin.accentBright
        accentDeep: aura.skin.accentDeep
        auraGlow: aura.skin.auraGlow
    }
}
