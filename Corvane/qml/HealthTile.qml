import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane

// The battery-health summary; a tap opens the sheet.
PlainButton {
    id: tile
    required property DeviceValues device
    signal open()
    readonly property var report: device.health
    readonly property color statusColor: Theme.statusColor(report.statusColor)
    objectName: "healthTile"
    implicitWidth: 170
    implicitHeight: Math.max(82, content.implicitHeight + 24)
    onClicked: open()
    focusRadius: 18
    Accessible.name: Theme.spoken([healthTitle.text, percent.text + " " + label.text, detail.text])
    background: GlassCard { cornerRadius: 18; tint: tile.statusColor }
    contentItem: Item {
        ColumnLayout {
            id: content
            anchors.fill: parent
            anchors.margins: 12
            spacing: 6
            RowLayout {
                spacing: 4
                Icon { name: "heart.text.square.fill"; size: 11; color: tile.statusColor }
                Text { id: healthTitle; text: qsTr("电池健康"); font.pixelSize: Theme.caption2; font.weight: Font.Medium; color: Theme.textSecondary }
                Item { Layout.fillWidth: true }
                Icon { name: "chevron.right"; size: 9.5; color: Theme.textTertiary }
            }
            RowLayout {
                spacing: 6
                Text {
                    id: percent
                    objectName: "healthPercent"
                    text: tile.report.estimatedPercent !== undefined ? tile.report.estimatedPercent + "%" : "—"
                    font.pixelSize: Theme.subheadline; font.weight: Font.DemiBold
                    color: Theme.textPrimary
                }
                Text {
                    id: label
                    objectName: "healthLabel"
                    text: tile.report.statusLabel
                    font.pixelSize: 11; font.weight: Font.DemiBold
                    color: tile.statusColor
                    Layout.alignment: Qt.AlignBaseline
                }
            }
            Text {
                id: detail
                text: tile.report.equivalentCycles === undefined ? tile.report.voltageStatus
                      : qsTr("约 %1 循环 · %2").arg(tile.report.equivalentCycles).arg(tile.report.voltageStatus)
                font.pixelSize: 10
                color: Theme.textTertiary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
    }
}
