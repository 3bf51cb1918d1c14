import QtQuick
import QtQuick.Layouts

// A card of rows with a divider between every two rows shown, never before the first or after the last.
GlassCard {
    id: card
    default property alias rows: column.data
    cornerRadius: 18
    implicitHeight: column.implicitHeight
    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 0
    }
    // Dividers go in front of every visible row except the first visible one. Only the row
    // types count: a Repeater that makes rows is a child of the column too.
    function shownRow(item) { return item.cardRow === true && item.visible }
    Repeater {
        model: column.children.length
        delegate: Rectangle {
            required property int index
            readonly property Item row: column.children[index]
            readonly property bool first: {
                for (let i = 0; i < index; ++i)
                    if (card.shownRow(column.children[i])) return false
                return true
            }
            objectName: "divider"
            visible: card.shownRow(row) && !first
            x: 15
            y: row.y
            width: card.width - 15
            height: 0.8
            color: Qt.rgba(1, 1, 1, 0.06)
        }
    }
}
