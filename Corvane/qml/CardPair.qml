import QtQuick
import QtQuick.Layouts

// Two cards side by side when both fit their natural width, otherwise one above the other.
Item {
    id: pair
    property Item first
    property Item second
    readonly property bool sideBySide: width >= first.implicitWidth + second.implicitWidth + 10
    implicitHeight: sideBySide ? Math.max(first.implicitHeight, second.implicitHeight)
        : first.implicitHeight + 10 + second.implicitHeight
    children: [first, second]
    onWidthChanged: place()
    onSideBySideChanged: place()
    Component.onCompleted: place()
    function place() {
        if (!first || !second) return
        if (sideBySide) {
            const w = (width - 10) / 2
            first.x = 0; first.y = 0; first.width = w
            second.x = w + 10; second.y = 0; second.width = w
            first.height = second.height = Math.max(first.implicitHeight, second.implicitHeight)
        } else {
            first.x = 0; first.y = 0; first.width = width; first.height = first.implicitHeight
            second.x = 0; second.y = first.implicitHeight + 10
            second.width = width; second.height = second.implicitHeight
        }
    }
}
