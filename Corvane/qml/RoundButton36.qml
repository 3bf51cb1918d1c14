import QtQuick
import QtQuick.Controls

// A round 36-point header button with a symbol, or a spinner while `spinning`. Its users name it.
PlainButton {
    id: button
    property string symbol
    property real iconSize: 15
    property bool spinning: false
    property color accent
    implicitWidth: 36
    implicitHeight: 36
    focusRadius: 18
    background: Rectangle {
        radius: 18
        color: Qt.rgba(1, 1, 1, 0.06)
        border.width: 0.8
        border.color: Qt.rgba(1, 1, 1, 0.09)
    }
    contentItem: Item {
        Icon {
            anchors.centerIn: parent; visible: !button.spinning
            name: button.symbol; size: button.iconSize; color: Theme.textPrimary
        }
        Spinner {
            objectName: "buttonSpinner"
            anchors.centerIn: parent; visible: button.spinning
            size: 18; color: button.accent
        }
    }
}
