import QtQuick
import QtQuick.Templates as T

// Where the keyboard is: a ring in the skin's accent (the window's highlight colour) around a
// control while the keyboard has put the focus on it. Drawn 3 points outside its edge, so it
// shows around accent-filled buttons too; controls that span a card (which caches its contents
// in a layer that would cut the ring) draw it inside instead, with a negative outset.
Rectangle {
    id: ring
    objectName: "focusRing"
    property Item control: parent                       // whose focus it shows
    property Item target: control                       // what it is drawn around
    property real outset: 3
    property real cornerRadius: 8                       // the target's own corner radius
    // Controls tell whether the keyboard gave them the focus; other items only that they have it.
    property bool shown: {
        const asControl = control as T.Control
        return asControl ? asControl.visualFocus : !!control && control.activeFocus
    }
    anchors.fill: target
    anchors.margins: -outset
    visible: shown
    z: 100
    color: "transparent"
    radius: Math.max(0, cornerRadius + outset)
    border.width: 2
    border.color: control && control.palette ? control.palette.highlight : "white"
    Accessible.ignored: true
}
