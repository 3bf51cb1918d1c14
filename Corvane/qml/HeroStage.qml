import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane

// The device picture on its floor, the skin button and the skin chips.
ColumnLayout {
    id: hero
    objectName: "hero"
    required property ConnectionView connection
    required property DeviceValues device
    required property ScreenPreferences preferences
    property bool showSkinPicker: false
    signal toggleSkinPicker()
    readonly property var skin: Theme.current
    readonly property bool ready: connection.ready
    readonly property real pictureHeight: ready ? 214 : 244
    // Blur, shadow and saturation need shaders: the software renderer draws the plain picture.
    // The shader effects (shadow, desaturation, mask, blur) join after the window's first frame,
    // their module loaded only then (HeroEffects): it would be most of what that frame waits for.
    property bool afterFirstFrame: false
    Connections {
        target: hero.Window.window
        enabled: !hero.afterFirstFrame
        function onFrameSwapped() { hero.afterFirstFrame = true }
    }
    Loader {
        id: effectKit
        active: hero.afterFirstFrame && GraphicsInfo.api !== GraphicsInfo.Software && GraphicsInfo.api !== GraphicsInfo.Unknown
        asynchronous: true
        source: "HeroEffects.qml"
        onLoaded: item.reflectionMask = reflectionMask
    }
    readonly property var kit: effectKit.status === Loader.Ready ? effectKit.item : null
    readonly property bool effects: kit !== null
    // The slow float: sin(1.35 t) while ready, on the aura's tick (12 frames a second); still otherwise.
    property real f: 0
    spacing: 8
    // Timers and animations run only while this is drawn in a window that is shown. (Read on an
    // item: inside a Timer or Animation the attached Window is the object's own, always Hidden.)
    readonly property bool onScreen: visible && Window.visibility !== Window.Hidden && Window.visibility !== Window.Minimized
    // Escape closes the skin chips and gives the focus back to the button that opened them.
    Keys.onEscapePressed: (event) => {
        event.accepted = showSkinPicker
        if (showSkinPicker) { toggleSkinPicker(); skinButton.forceActiveFocus(Qt.TabFocusReason) }
    }

    // A layer around shader effects: re-rendered only when what it holds changes, so moving or
    // fading it each frame costs a textured quad instead of running the effects again.
    component EffectCache: Item {
        layer.enabled: enabled
        layer.smooth: true
    }

    // Called on each tick of the dashboard's clock (which runs only while shown).
    function tick() { f = ready ? AuraClock.floatPhase() : 0 }
    onReadyChanged: if (!ready) f = 0

    Item {  // the stage: picture and floor
        Layout.fillWidth: true
        Layout.topMargin: hero.ready ? 4 : 16
        implicitHeight: (hero.device.showsPrimeArt ? hero.pictureHeight : 160) + (hero.device.showsPrimeArt ? 36 : 16)

        Item {  // the picture with its shadow (black 0.45, radius 14, 8 down), floating
            id: pictureFrame
            visible: hero.device.showsPrimeArt
            width: parent.width; height: hero.pictureHeight
            y: -3 * hero.f
            // Effects are drawn once into a cached layer (with room for the shadow); the float
            // only moves the cached picture, so a frame costs one textured quad.
            EffectCache {
                anchors.fill: parent
                anchors.margins: -24
                enabled: hero.effects
                Item {
                    x: 24; y: 24
                    width: pictureFrame.width; height: pictureFrame.height
                    layer.enabled: hero.effects
                    layer.effect: hero.kit ? hero.kit.shadow : null
                    Image {
                        id: picture
                        objectName: "devicePicture"
                        source: "qrc:/Corvane/images/" + hero.skin.image + ".svg"
                        asynchronous: true
                        sourceSize.height: hero.pictureHeight * 2
                        height: hero.pictureHeight
                        fillMode: Image.PreserveAspectFit
                        anchors.horizontalCenter: parent.horizontalCenter
                        opacity: hero.ready ? 1 : 0.65
                        layer.enabled: hero.effects && !hero.ready
                        layer.effect: hero.kit ? hero.kit.desaturate : null
                        Accessible.ignored: true
                        Behavior on source { SequentialAnimation {
                            NumberAnimation { target: picture; property: "opacity"; to: 0; duration: 150 }
                            PropertyAction {}
                            NumberAnimation { target: picture; property: "opacity"; to: hero.ready ? 1 : 0.65; duration: 220 }
                        } }
                    }
                }
            }
        }
        Item {  // a model that is not a PRIME: the radio-waves badge
            visible: !hero.device.showsPrimeArt
            width: parent.width; height: 160
            y: -3 * hero.f
            Rectangle {
                anchors.centerIn: parent
                width: 116; height: 116; radius: 58
                color: Theme.alpha(hero.skin.accent, 0.1)
                border.width: 1
                border.color: Theme.alpha(hero.skin.accent, 0.24)
                Icon { anchors.centerIn: parent; name: "dot.radiowaves.left.and.right"; size: 40; color: hero.skin.accent }
            }
        }
        Item {  // the floor: line, blurred glow, contact shadow, reflection
            objectName: "floor"
            width: parent.width
            height: hero.device.showsPrimeArt ? 36 : 16
            y: hero.device.showsPrimeArt ? hero.pictureHeight : 160
            readonly property color accent: hero.skin.accent
            Rectangle {
                width: parent.width; height: 0.8
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: "transparent" }
                    GradientStop { position: 0.5; color: Theme.alpha(hero.skin.accent, hero.ready ? 0.24 : 0.08) }
                    GradientStop { position: 1; color: "transparent" }
                }
            }
            SoftGlow {  // a 200 × 22 ellipse blurred by 14, 4 up
                width: 200 + 28; height: 22 + 28
                anchors.horizontalCenter: parent.horizontalCenter
                y: -4 - 14
                core: 0.5
                color: Theme.alpha(hero.skin.accent, hero.ready ? 0.09 : 0.03)
            }
            SoftGlow {  // the contact shadow: a 132 × 8 ellipse blurred by 5, 3 up
                width: 132 + 10; height: 8 + 10
                anchors.horizontalCenter: parent.horizontalCenter
                y: -3 - 5
                core: 0.45
                color: Qt.rgba(0, 0, 0, 0.65)
            }
            Item {  // the reflection: only its top 36 points, fading out downwards
                objectName: "reflection"
                visible: hero.device.showsPrimeArt
                width: parent.width; height: 36
                clip: true
                // The blur and the fade are drawn once per picture; the float only moves the result
                // and changes its opacity, so nothing is re-rendered per frame.
                EffectCache {
                    width: parent.width; height: 44
                    y: 3 * hero.f - 4
                    opacity: ((hero.ready ? 0.3 : 0.14) - 0.04 * hero.f) * (hero.effects ? 1 : 0.35)
                    enabled: hero.effects
                  Item {
                    width: parent.width; height: 44
                    layer.enabled: hero.effects
                    layer.effect: hero.kit ? hero.kit.fade : null
                    Rectangle {
                        id: reflectionMask
                        visible: false
                        width: parent.width; height: 44
                        gradient: Gradient {
                            GradientStop { position: 0; color: Qt.rgba(1, 1, 1, 0.35) }
                            GradientStop { position: 36 / 44; color: "transparent" }
                        }
                    }
                    Image {
                        source: picture.source
                        asynchronous: true
                        sourceSize.height: hero.pictureHeight * 2
                        height: hero.pictureHeight
                        fillMode: Image.PreserveAspectFit
                        anchors.horizontalCenter: parent.horizontalCenter
                        transform: Scale { origin.y: hero.pictureHeight / 2; yScale: -1 }
                        layer.enabled: hero.effects
                        layer.effect: hero.kit ? hero.kit.blur : null
                        Accessible.ignored: true
                    }
                  }
                }
            }
        }
    }

    PlainButton {  // the skin button
        id: skinButton
        objectName: "skinButton"
        focusRadius: height / 2
        Layout.alignment: Qt.AlignHCenter
        Layout.bottomMargin: 2
        Accessible.name: qsTr("切换机身配色，当前为%1").arg(hero.device.heroTitle)
        onClicked: hero.toggleSkinPicker()
        padding: 0
        implicitWidth: skinRow.implicitWidth + 26
        implicitHeight: skinRow.implicitHeight + 11
        background: Rectangle {
            radius: height / 2
            color: Theme.alpha(hero.skin.accent, 0.1)
            border.width: 0.8
            border.color: Theme.alpha(hero.skin.accent, 0.22)
        }
        contentItem: Item {
            RowLayout {
                id: skinRow
                anchors.centerIn: parent
                spacing: 6
                Swatch { skinName: hero.preferences.skin; size: 7.5; outline: Theme.alpha(hero.skin.accent, 0.55) }
                Text {
                    objectName: "heroTitle"
                    text: hero.device.heroTitle
                    font.pixelSize: Theme.caption
                    font.weight: Font.Medium
                    font.letterSpacing: 0.3
                    color: Theme.alpha(Theme.textPrimary, 0.92)
                }
                Icon { name: hero.showSkinPicker ? "chevron.up" : "paintpalette"; size: 9.5; color: hero.skin.accent; opacity: 0.85 }
            }
        }
    }

    Flow {  // the skin chips: one centred row, wrapping where the names do not fit the window
        id: chips
        objectName: "skinPicker"
        visible: hero.showSkinPicker
        readonly property real naturalWidth: {
            let w = -spacing
            for (let i = 0; i < chipRepeater.count; ++i)
                if (chipRepeater.itemAt(i)) w += chipRepeater.itemAt(i).implicitWidth + spacing
            return Math.max(0, w)
        }
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: Math.min(naturalWidth, hero.width - 32)
        spacing: 10
        Repeater {
            id: chipRepeater
            model: Theme.skinOrder
            delegate: ChoiceButton {
                id: chip
                required property string modelData
                required property int index
                readonly property var chipSkin: Theme.skin(modelData)
                current: hero.preferences.skin === modelData
                objectName: "skinChip_" + modelData
                // One choice of four, checked while it is the current skin; the arrow keys move
                // between the chips.
                text: chipSkin.name
                focusRadius: height / 2
                Keys.onLeftPressed: chipRepeater.itemAt((index + chipRepeater.count - 1) % chipRepeater.count).forceActiveFocus(Qt.TabFocusReason)
                Keys.onRightPressed: chipRepeater.itemAt((index + 1) % chipRepeater.count).forceActiveFocus(Qt.TabFocusReason)
                implicitWidth: chipRow.implicitWidth + 20
                implicitHeight: chipRow.implicitHeight + 12
                onClicked: hero.preferences.skin = modelData
                background: Rectangle {
                    radius: height / 2
                    color: chip.current ? Theme.alpha(chip.chipSkin.accent, 0.18) : Qt.rgba(1, 1, 1, 0.04)
                    border.width: 0.8
                    border.color: chip.current ? Theme.alpha(chip.chipSkin.accent, 0.45) : Qt.rgba(1, 1, 1, 0.07)
                }
                contentItem: Item {
                    RowLayout {
                        id: chipRow
                        anchors.centerIn: parent
                        spacing: 6
                        Swatch {
                            skinName: chip.modelData; size: 14
                            outline: Qt.rgba(1, 1, 1, chip.current ? 0.85 : 0.2); outlineWidth: chip.current ? 1.5 : 0.7
                        }
                        Text {
                            text: chip.chipSkin.name
                            font.pixelSize: Theme.caption2
                            font.weight: chip.current ? Font.DemiBold : Font.Medium
                            color: chip.current ? Theme.textPrimary : Theme.textSecondary
                        }
                    }
                }
            }
        }
    }
}
