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
    // The battery sheet, made with the cards, which hand it over (null until the device has been
    // ready).
    property BatteryHealthSheet batterySheet: null

    // The control that had the focus may go with the link's state (Search, Stop, Cancel, a
    // device's row): the focus then moves to what stands in its place, so that the next Tab
    // starts from something shown. Focus elsewhere is left where it is.
    property Item focusedControl: null
    // Untyped: Qt 6.4's compiled bindings misread the window's focus item through the attached
    // Window (a crash).
    readonly property var shownWindow: Window.window
    Connections {
        target: body.shownWindow
        function onActiveFocusItemChanged() {
            const item = body.shownWindow.activeFocusItem
            if (item && item.activeFocusOnTab) body.focusedControl = item
        }
    }
    Connections {
        target: body.view.connection
        // Qt.callLater: once the new state's controls are shown.
        function onStateChanged() { Qt.callLater(body.placeFocus) }  // qmllint disable type
    }
    function placeFocus() {
        const item = shownWindow ? shownWindow.activeFocusItem : null
        if (!focusedControl || focusedControl.visible || (item && item.visible && item.activeFocusOnTab)) return
        const next = view.ready ? header.firstControl() : connectionCard.shownControl()
        if (next) next.forceActiveFocus(Qt.TabFocusReason)
    }

    StageAura {
        objectName: "stageAura"
        onTicked: hero.tick()
        anchors.fill: parent
        skinName: body.view.preferences.skin
        active: body.view.ready
        charging: body.view.tracker.chargerRising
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
        onDragEnded: if (contentY < -70 && body.view.ready) body.view.connection.refresh()

        ColumnLayout {
            id: column
            y: 8
            x: (scroller.width - width) / 2
            width: Math.min(scroller.width - 36, 520)
            spacing: 13

            Header {
                id: header
                connection: body.view.connection; Layout.fillWidth: true
                onOpenSettings: body.view.openSettings()
            }
            HeroStage {
                id: hero
                connection: body.view.connection; device: body.view.device; preferences: body.view.preferences
                Layout.fillWidth: true
                showSkinPicker: body.view.showSkinPicker
                onToggleSkinPicker: body.view.showSkinPicker = !body.view.showSkinPicker
            }
            // What shows once the device is ready is made when it first is: the first frame
            // (connecting, nearby devices) does not wait for it.
            Loader {
                id: readyCards
                objectName: "readyCards"
                active: body.view.wasReady
                visible: body.view.ready
                Layout.fillWidth: true
                sourceComponent: ColumnLayout {
                    spacing: 13
                    BatteryCard { device: body.view.device; tracker: body.view.tracker; Layout.fillWidth: true }
                    CardPair {
                        Layout.fillWidth: true
                        first: TrackerCard { tracker: body.view.tracker }
                        second: HealthTile { device: body.view.device; onOpen: sheet.open() }
                    }
                    HistoryCard { history: body.view.history; Layout.fillWidth: true; onOpen: body.view.openHistory() }
                    CardPair {
                        Layout.fillWidth: true
                        first: LockCard { device: body.view.device }
                        second: FindDeviceCard { connection: body.view.connection }
                    }
                    DeviceInfoCard {
                        device: body.view.device
                        Layout.fillWidth: true
                        showFullSpecs: body.view.showFullSpecs
                        onToggle: body.view.showFullSpecs = !body.view.showFullSpecs
                    }
                    BatteryHealthSheet {
                        id: sheet
                        device: body.view.device
                        Component.onCompleted: body.batterySheet = sheet
                    }
                }
            }
            ConnectionCard {
                id: connectionCard
                visible: !body.view.ready; connection: body.view.connection; Layout.fillWidth: true
            }
            NearbyList {
                visible: !body.view.ready &&
                    (body.view.connection.state === ConnectionView.Scanning || body.view.connection.found.count > 0)
                connection: body.view.connection
                Layout.fillWidth: true
            }
            Item { Layout.preferredHeight: 20 }
        }
    }
}
