import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A row that opens another screen: title, subtitle, a status text and a chevron.
PlainButton {
    id: row
    property string title
    property string subtitle
    property string status
    property string badge
    property var skin
    readonly property bool cardRow: true
    // It spans its card, whose cached layer would cut a ring drawn outside: drawn inside.
    focusOutset: -2
    focusRadius: 12
    Accessible.name: Theme.spoken([title, badge, status])
    Accessible.description: subtitle
    Layout.fillWidth: true
    implicitHeight: implicitContentHeight + 24
    leftPadding: 15; rightPadding: 15
    contentItem: RowLayout {
        spacing: 8
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            RowLayout {
                spacing: 6
                Text {
                    text: row.title
                    font.pixelSize: Theme.subheadline; font.weight: Font.Medium; color: Theme.textPrimary
                    wrapMode: Text.Wrap; Layout.fillWidth: row.badge === ""
                }
                Rectangle {
                    visible: row.badge !== ""
                    radius: 5
                    color: Theme.alpha(row.skin.accent, 0.14)
                    // As big as its text and a margin.
                    implicitWidth: children[0].implicitWidth + 12; implicitHeight: children[0].implicitHeight + 3
                    Text {
                        anchors.centerIn: parent
                        text: row.badge
                        font.pixelSize: 10; font.weight: Font.DemiBold; color: row.skin.accent
                    }
                }
            }
            Text {
                visible: row.subtitle !== ""
                text: row.subtitle
                font.pixelSize: Theme.caption2; color: Theme.textSecondary
                wrapMode: Text.Wrap; Layout.fillWidth: true
            }
        }
        Text {
            objectName: "rowStatus"
            visible: row.status !== ""
            text: row.status
            font.pixelSize: Theme.caption; color: Theme.textSecondary
        }
        Icon { name: "chevron.right"; size: Theme.caption2; color: Theme.textTertiary }
    }
}
