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
    implicitHeight: content.implicitHeight + 24
    contentItem: Item {
        RowLayout {
            id: content
            anchors.fill: parent
            anchors.leftMargin: 15; anchors.rightMargin: 15
            spacing: 8
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true
                RowLayout {
                    spacing: 6
                    Text { text: row.title; font.pixelSize: Theme.subheadline; font.weight: Font.Medium; color: Theme.textPrimary; wrapMode: Text.Wrap; Layout.fillWidth: row.badge === "" }
                    Rectangle {
                        visible: row.badge !== ""
                        radius: 5
                        color: Theme.alpha(row.skin.accent, 0.14)
                        implicitWidth: badgeText.implicitWidth + 12; implicitHeight: badgeText.implicitHeight + 3
                        Text { id: badgeText; anchors.centerIn: parent; text: row.badge; font.pixelSize: 10; font.weight: Font.DemiBold; color: row.skin.accent }
                    }
                }
                Text { visible: row.subtitle !== ""; text: row.subtitle; font.pixelSize: Theme.caption2; color: Theme.textSecondary; wrapMode: Text.Wrap; Layout.fillWidth: true }
            }
            Text { objectName: "rowStatus"; visible: row.status !== ""; text: row.status; font.pixelSize: Theme.caption; color: Theme.textSecondary }
            Icon { name: "chevron.right"; size: Theme.caption2; color: Theme.textTertiary }
        }
    }
}
