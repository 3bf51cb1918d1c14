import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A titled switch that follows a property: it shows the property, and a move asks for a change.
Item {
    id: row
    property string title
    property string subtitle
    property var value  // true, false or undefined (shown off)
    property color accent
    signal moved(bool on)
    readonly property bool cardRow: true
    Layout.fillWidth: true
    implicitHeight: Math.max(texts.implicitHeight, control.implicitHeight) + 20
    ColumnLayout {
        id: texts
        anchors.left: parent.left; anchors.leftMargin: 15
        anchors.right: control.left; anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            text: row.title
            font.pixelSize: Theme.subheadline; font.weight: Font.Medium; color: Theme.textPrimary
            wrapMode: Text.Wrap; Layout.fillWidth: true
        }
        Text {
            visible: row.subtitle !== ""
            text: row.subtitle
            font.pixelSize: Theme.caption2; color: Theme.textSecondary
            wrapMode: Text.Wrap; Layout.fillWidth: true
        }
    }
    Switch {
        id: control
        objectName: "switch"
        anchors.right: parent.right; anchors.rightMargin: 15
        anchors.verticalCenter: parent.verticalCenter
        checked: row.value === true
        // Named by its row; Space (the style's) or Enter turns it, as a click would.
        Accessible.name: row.title
        Accessible.description: row.subtitle
        focusPolicy: Qt.StrongFocus
        // (Its id is not `toggle`: that would hide the Switch's own toggle().)
        Keys.onReturnPressed: { toggle(); toggled() }
        Keys.onEnterPressed: { toggle(); toggled() }
        Accessible.onPressAction: if (enabled) { toggle(); toggled() }
        Accessible.onToggleAction: if (enabled) { toggle(); toggled() }
        FocusRing { target: control.indicator; cornerRadius: 14 }
        // On: the skin's accent with a dark knob; off: a dim track with a grey knob, so off reads as off.
        indicator: Rectangle {
            implicitWidth: 46; implicitHeight: 28
            x: control.leftPadding
            y: (control.height - height) / 2
            radius: height / 2
            color: control.checked ? row.accent : Qt.rgba(1, 1, 1, 0.1)
            border.width: 0.8
            border.color: control.checked ? "transparent" : Qt.rgba(1, 1, 1, 0.14)
            opacity: control.enabled ? 1 : 0.45
            Behavior on color { ColorAnimation { duration: 150 } }
            Rectangle {
                width: 22; height: 22; radius: 11
                y: 3
                x: control.checked ? parent.width - width - 3 : 3
                color: control.checked ? Qt.rgba(0.03, 0.08, 0.09, 1) : Theme.textSecondary
                Behavior on x { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }
            }
        }
        // Never optimistic: snap back to the property and let the operation change it.
        onToggled: { const on = checked; checked = Qt.binding(() => row.value === true); row.moved(on) }
    }
}
