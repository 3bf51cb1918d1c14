import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane

// What the dashboard shows, loaded after the window's first frame (see DeviceView): the aura,
// the header, the device picture, and the cards of the link's state.
Item {
    id: body
    required property DeviceView view
    property alias scroller: scroller
    // The battery sheet, made with the cards (null until the device has been ready).
    readonly property var batterySheet: readyCards.item ? readyCards.item.sheet : null

    StageAura {
        objectName: "stageAura"
        onTicked: hero.tick()
        anchors.fill: parent
        skinName: view.preferences.skin
        active: view.ready
        charging: view.tracker.chargerRising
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
        onDragEnded: if (contentY < -70 && view.ready) view.connection.refresh()

        ColumnLayout {
            id: column
            y: 8
            x: (scroller.width - width) / 2
            width: Math.min(scroller.width - 36, 520)
            spacing: 13

            Header { connection: view.connection; Layout.fillWidth: true; onOpenSettings: view.openSettings() }
            HeroStage {
                id: hero
                connection: view.connection; device: view.device; preferences: view.preferences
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
                    BatteryCard { device: view.device; tracker: view.tracker; Layout.fillWidth: true }
                    CardPair {
                        Layout.fillWidth: true
                        first: TrackerCard { tracker: view.tracker }
                        second: HealthTile { device: view.device; onOpen: sheet.open() }
                    }
                    HistoryCard { history: view.history; Layout.fillWidth: true; onOpen: view.openHistory() }
                    CardPair {
                        Layout.fillWidth: true
                        first: LockCard { device: view.device }
                        second: FindDeviceCard { connection: view.connection }
                    }
                    DeviceInfoCard {
                        device: view.device
                        Layout.fillWidth: true
                        showFullSpecs: view.showFullSpecs
                        onToggle: view.showFullSpecs = !view.showFullSpecs
                    }
                    BatteryHealthSheet { id: sheet; device: view.device }
                }
            }
            ConnectionCard { visible: !view.ready; connection: view.connection; Layout.fillWidth: true }
            NearbyList {
                visible: !view.ready && (view.connection.state === ConnectionView.Scanning || view.connection.found.count > 0)
                connection: view.connection
                Layout.fillWidth: true
            }
            Item { Layout.preferredHeight: 20 }
        }
    }
}
