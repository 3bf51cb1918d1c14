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
    implicitHeight: Math.max(82, implicitContentHeight + topPadding + bottomPadding)
    padding: 12
    onClicked: open()
    focusRadius: 18
    // What the tile shows, read as one.
    readonly property string heading: qsTr("电池健康")
    readonly property string percentText: report.estimatedPercent !== undefined ? report.estimatedPercent + "%" : "—"
    readonly property string statusText: report.statusLabel
    readonly property string detailText: report.equivalentCycles === undefined ? report.voltageStatus
        : qsTr("约 %1 循环 · %2").arg(report.equivalentCycles).arg(report.voltageStatus)
    Accessible.name: Theme.spoken([heading, percentText + " " + statusText, detailText])
    background: GlassCard { cornerRadius: 18; tint: tile.statusColor }
    contentItem: ColumnLayout {
        spacing: 6
        RowLayout {
            spacing: 4
            Icon { name: "heart.text.square.fill"; size: 11; color: tile.statusColor }
            Text {
                text: tile.heading
                font.pixelSize: Theme.caption2; font.weight: Font.Medium; color: Theme.textSecondary
            }
            Item { Layout.fillWidth: true }
            Icon { name: "chevron.right"; size: 9.5; color: Theme.textTertiary }
        }
        RowLayout {
            spacing: 6
            Text {
                objectName: "healthPercent"
                text: tile.percentText
                font.pixelSize: Theme.subheadline; font.weight: Font.DemiBold
                color: Theme.textPrimary
            }
            Text {
                objectName: "healthLabel"
                text: tile.statusText
                font.pixelSize: 11; font.weight: Font.DemiBold
                color: tile.statusColor
                Layout.alignment: Qt.AlignBaseline
            }
        }
        Text {
            text: tile.detailText
            font.pixelSize: 10
            color: Theme.textTertiary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }
}
