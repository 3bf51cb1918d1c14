import QtQuick
import Corvane

// The dashboard: link state, the device picture with its skin picker and, once ready, the
// battery, tracker, health, lock, find-device and information cards; before that, the
// connection card and the nearby list.
Item {
    id: view
    objectName: "dashboard"
    focus: true  // the screen's keys (scrolling) work before Tab has picked a control
    required property ConnectionView connection
    required property DeviceValues device
    required property TrackerView tracker
    required property ScreenPreferences preferences
    required property HistoryValues history
    signal openSettings()
    signal openHistory()
    readonly property var skin: Theme.current
    property bool showSkinPicker: false
    property bool showFullSpecs: false
    readonly property bool ready: connection.ready
    // Stays true once the device has been ready: its cards, once made, are kept.
    property bool wasReady: false
    onReadyChanged: if (ready) wasReady = true
    Component.onCompleted: if (ready) wasReady = true
    // The battery sheet, made with the cards (null until the device has been ready).
    readonly property var batterySheet: body.item ? (body.item as DashboardBody).batterySheet : null
    // Whether the content is there: it comes in the frames after the window's first.
    readonly property bool loaded: body.status === Loader.Ready
    // Keys no control took scroll the screen; the focused control is kept in view by the window.
    Keys.onPressed: (event) => event.accepted = loaded && Keyboard.scroll(body.item.scroller, event)

    // The window's first frame does not wait for the dashboard: its content (and the types it
    // is made of) loads beside it and shows a few frames later.
    Loader {
        id: body
        anchors.fill: parent
        asynchronous: true
        Component.onCompleted: setSource("DashboardBody.qml", { view: view })
    }
}
