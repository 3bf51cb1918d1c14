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
    // The picture is drawn once at its larger height (twice its points, more on a screen with a
    // denser pixel ratio) and shown at either: the same image, never drawn again for a resize.
    readonly property real artScale: pictureHeight / 244
    // The slow float: sin(1.35 t) while ready, on the aura's tick (10 frames a second); still otherwise.
    property real f: 0
    spacing: 8
    // Timers and animations run only while this is drawn in a window that is shown. (Read on an
    // item: inside a Timer or Animation the attached Window is the object's own, always Hidden.)
    readonly property bool onScreen: visible && Window.visibility !== Window.Hidden &&
        Window.visibility !== Window.Minimized
    // Escape closes the skin chips and gives the focus back to the button that opened them.
    Keys.onEscapePressed: (event) => {
        event.accepted = showSkinPicker
        if (showSkinPicker) { toggleSkinPicker(); skinButton.forceActiveFocus(Qt.TabFocusReason) }
    }

    // Called on each tick of the dashboard's clock (which runs only while shown).
    function tick() { f = ready ? ScreenClock.floatPhase() : 0 }
    onReadyChanged: if (!ready) f = 0

    Item {  // the stage: picture and floor
        Layout.fillWidth: true
        Layout.topMargin: hero.ready ? 4 : 16
        implicitHeight: (hero.device.showsPrimeArt ? hero.pictureHeight : 160) + (hero.device.showsPrimeArt ? 36 : 16)

        Item {  // the picture on its shadow (black 0.45, blur 14, 8 down), floating
            id: pictureFrame
            visible: hero.device.showsPrimeArt
            width: parent.width; height: hero.pictureHeight
            y: -3 * hero.f
            Image {
                id: picture
                objectName: "devicePicture"
                // Drawn once with its shadow around it (greyer while not connected): the float
                // only moves it.
                source: "image://hero/" + hero.skin.image + (hero.ready ? "/lit/244" : "/dim/244")
                asynchronous: true
                sourceSize.height: 2 * 244
                y: -24 * hero.artScale
                height: (244 + 2 * 24) * hero.artScale
                fillMode: Image.PreserveAspectFit
                anchors.horizontalCenter: parent.horizontalCenter
                // Dimmed whenever the device is not connected: the animations below move only
                // `fade` and `grow`, never this binding, whatever came between.
                opacity: (hero.ready ? 1 : 0.65) * fade
                scale: grow
                property real fade: 1
                property real grow: 1
                property string shownImage: hero.skin.image
                property bool newSkin: false
                Accessible.ignored: true
                // A new skin: the old picture fades as it grows to 1.04, the new one grows from
                // 0.94 as it comes. A change of the link only fades.
                Behavior on source { SequentialAnimation {
                    ScriptAction { script: picture.newSkin = picture.shownImage !== hero.skin.image }
                    ParallelAnimation {
                        NumberAnimation { target: picture; property: "fade"; to: 0; duration: 150 }
                        NumberAnimation {
                            target: picture; property: "grow"; to: picture.newSkin ? 1.04 : 1; duration: 150
                        }
                    }
                    PropertyAction {}
                    ScriptAction {
                        script: {
                            picture.grow = picture.newSkin ? 0.94 : 1
                            picture.shownImage = hero.skin.image
                        }
                    }
                    ParallelAnimation {
                        NumberAnimation { target: picture; property: "fade"; to: 1; duration: 220 }
                        NumberAnimation { target: picture; property: "grow"; to: 1; duration: 220 }
                    }
                } }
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
                Icon {
                    anchors.centerIn: parent
                    name: "dot.radiowaves.left.and.right"; size: 40; color: hero.skin.accent
                }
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
            Item {  // the reflection: only its top 36 points, blurred and fading out downwards
                objectName: "reflection"
                visible: hero.device.showsPrimeArt
                width: parent.width; height: 36
                clip: true
                Image {
                    // Drawn once per picture; the float only moves it and changes its opacity.
                    source: "image://hero/" + hero.skin.image + "/reflection/244"
                    asynchronous: true
                    sourceSize.height: 2 * 244
                    y: 3 * hero.f - 4
                    height: 44 * hero.artScale
                    fillMode: Image.PreserveAspectFit
                    anchors.horizontalCenter: parent.horizontalCenter
                    opacity: (hero.ready ? 0.3 : 0.14) - 0.04 * hero.f
                    Accessible.ignored: true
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
        implicitWidth: implicitContentWidth + 26
        implicitHeight: implicitContentHeight + 11
        background: Rectangle {
            radius: height / 2
            color: Theme.alpha(hero.skin.accent, 0.1)
            border.width: 0.8
            border.color: Theme.alpha(hero.skin.accent, 0.22)
        }
        contentItem: Item {
            // As big as the row it centres, its one child.
            implicitWidth: children[0].implicitWidth; implicitHeight: children[0].implicitHeight
            RowLayout {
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
                Icon {
                    name: hero.showSkinPicker ? "chevron.up" : "paintpalette"
                    size: 9.5; color: hero.skin.accent; opacity: 0.85
                }
            }
        }
    }

    Item {  // the skin chips: one centred row, wrapping onto centred rows where they do not fit
        id: chips
        objectName: "skinPicker"
        visible: hero.showSkinPicker
        readonly property real spacing: 10
        // A binding never sees itemAt() change: each chip counts its width in here instead.
        property int chipsMeasured: 0
        // Where each chip goes: rows filled in order, each centred in the width there is.
        readonly property var layout: {
            chipsMeasured  // read so that the places follow the chips' widths
            const rows = []
            let row = [], used = 0
            for (let i = 0; i < chipRepeater.count; ++i) {
                const chip = chipRepeater.itemAt(i)
                if (!chip) continue
                if (row.length > 0 && used + spacing + chip.implicitWidth > width) {
                    rows.push({ chips: row, width: used })
                    row = []
                    used = 0
                }
                used += (row.length > 0 ? spacing : 0) + chip.implicitWidth
                row.push(i)
            }
            if (row.length > 0) rows.push({ chips: row, width: used })
            const places = []
            let y = 0
            for (const r of rows) {
                let x = (width - r.width) / 2, tallest = 0
                for (const i of r.chips) {
                    const chip = chipRepeater.itemAt(i)
                    places[i] = Qt.point(x, y)
                    x += chip.implicitWidth + spacing
                    tallest = Math.max(tallest, chip.implicitHeight)
                }
                y += tallest + spacing
            }
            return { places: places, height: Math.max(0, y - spacing) }
        }
        Layout.fillWidth: true
        Layout.leftMargin: 16; Layout.rightMargin: 16
        implicitHeight: layout.height
        Repeater {
            id: chipRepeater
            model: Theme.skinOrder
            onItemAdded: chips.chipsMeasured++
            delegate: ChoiceButton {
                id: chip
                required property string modelData
                required property int index
                readonly property var chipSkin: Theme.skin(modelData)
                current: hero.preferences.skin === modelData
                objectName: "skinChip_" + modelData
                x: chips.layout.places[index] ? chips.layout.places[index].x : 0
                y: chips.layout.places[index] ? chips.layout.places[index].y : 0
                onImplicitWidthChanged: chips.chipsMeasured++
                // Hidden chips are not there for assistive tools either.
                Accessible.ignored: !hero.showSkinPicker
                // One choice of four, checked while it is the current skin; the arrow keys move
                // between the chips.
                text: chipSkin.name
                focusRadius: height / 2
                Keys.onLeftPressed: chipRepeater.itemAt((index + chipRepeater.count - 1) % chipRepeater.count)
                    .forceActiveFocus(Qt.TabFocusReason)
                Keys.onRightPressed: chipRepeater.itemAt((index + 1) % chipRepeater.count)
                    .forceActiveFocus(Qt.TabFocusReason)
                implicitWidth: implicitContentWidth + 20
                implicitHeight: implicitContentHeight + 12
                onClicked: hero.preferences.skin = modelData
                background: Rectangle {
                    radius: height / 2
                    color: chip.current ? Theme.alpha(chip.chipSkin.accent, 0.18) : Qt.rgba(1, 1, 1, 0.04)
                    border.width: 0.8
                    border.color: chip.current ? Theme.alpha(chip.chipSkin.accent, 0.45) : Qt.rgba(1, 1, 1, 0.07)
                }
                contentItem: Item {
                    implicitWidth: children[0].implicitWidth; implicitHeight: children[0].implicitHeight
                    RowLayout {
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
