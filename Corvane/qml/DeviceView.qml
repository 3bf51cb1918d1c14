import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane

// The dashboard: link state, the device picture with its skin picker and, once ready, the
// battery, tracker, health, lock, find-device and information cards; before that, the
// connection card and the nearby list.
Item {
    id: view
    objectName: "dashboard"
    focus: true  // the screen's keys (scrolling) work before Tab has picked a control
    required property LinkBridge link
    signal openSettings()
    readonly property var skin: Theme.skin(link.skin)
    property bool showSkinPicker: false
    property bool showFullSpecs: false
    readonly property bool ready: link.ready
    // Stays true once the device has been ready: its cards, once made, are kept.
    property bool wasReady: false
    onReadyChanged: if (ready) wasReady = true
    Component.onCompleted: if (ready) wasReady = true
    // The battery sheet, made with the cards (null until the device has been ready).
    readonly property var batterySheet: readyCards.item ? readyCards.item.sheet : null
    // Keys no control took scroll the screen; the focused control is kept in view by the window.
    Keys.onPressed: (event) => event.accepted = Keyboard.scroll(scroller, event)

    StageAura {
        objectName: "stageAura"
        onTicked: hero.tick()
        anchors.fill: parent
        skinName: view.link.skin
        active: view.ready
        charging: view.link.chargerRising
    }

    Flickable {
        id: scroller
        objectName: "scroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 36
        boundsBehavior: Flickable.DragOverBounds
        ScrollBar.vertical: null
        // Pull to refresh: released far enough below the top while ready.
        onDragEnded: if (contentY < -70 && view.ready) view.link.refresh()

        ColumnLayout {
            id: column
            y: 8
            x: (scroller.width - width) / 2
            width: Math.min(scroller.width - 36, 520)
            spacing: 13

            Header { link: view.link; Layout.fillWidth: true; onOpenSettings: view.openSettings() }
            HeroStage {
                id: hero
                link: view.link
                Layout.fillWidth: true
                showSkinPicker: view.showSkinPicker
                onToggleSkinPicker: view.showSkinPicker = !view.showSkinPicker
            }
            // What shows once the device is ready is made when it first is: the first frame
            // (connecting, nearby devices) does not wait for it.
            Loader {
                id: readyCards
                objectName: "readyCards"
                active: view.wasReady
                visible: view.ready
                Layout.fillWidth: true
                sourceComponent: ColumnLayout {
                    spacing: 13
                    property alias sheet: sheet
                    BatteryCard { link: view.link; Layout.fillWidth: true }
                    CardPair {
                        Layout.fillWidth: true
                        first: TrackerCard { link: view.link }
                        second: HealthTile { link: view.link; onOpen: sheet.open() }
                    }
                    CardPair {
                        Layout.fillWidth: true
                        first: LockCard { link: view.link }
                        second: FindDeviceCard { link: view.link }
                    }
                    DeviceInfoCard {
                        link: view.link
                        Layout.fillWidth: true
                        showFullSpecs: view.showFullSpecs
                        onToggle: view.showFullSpecs = !view.showFullSpecs
                    }
                    BatteryHealthSheet { id: sheet; link: view.link }
                }
            }
            ConnectionCard { visible: !view.ready; link: view.link; Layout.fillWidth: true }
            NearbyList {
                visible: !view.ready && (view.link.state === "scanning" || view.link.found.count > 0)
                link: view.link
                Layout.fillWidth: true
            }
            Item { Layout.preferredHeight: 20 }
        }
    }

}
