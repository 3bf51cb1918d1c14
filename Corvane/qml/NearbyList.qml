import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane

// The devices found by the latest scan; a tap connects.
ColumnLayout {
    id: list
    required property ConnectionView connection
    readonly property var skin: Theme.current
    spacing: 8
    Text {
        text: qsTr("附近设备")
        font.pixelSize: Theme.caption; font.weight: Font.DemiBold
        color: Theme.textSecondary
        Layout.leftMargin: 4
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    GlassCard {
        objectName: "searchingCard"
        visible: list.connection.found.count === 0
        Layout.fillWidth: true
        implicitHeight: Math.max(50, searchingRow.implicitHeight + 28)
        cornerRadius: 16
        RowLayout {
            id: searchingRow
            anchors.fill: parent
            anchors.margins: 14
            spacing: 10
            Spinner { objectName: "searchingSpinner"; size: 16; color: list.skin.accent }
            Text {
                text: qsTr("搜索中… 请开盖唤醒 IQOS"); font.pixelSize: Theme.footnote; color: Theme.textSecondary
                wrapMode: Text.Wrap; Layout.fillWidth: true
                Accessible.role: Accessible.StaticText; Accessible.name: text
            }
        }
    }
    Repeater {
        model: list.connection.found
        delegate: PlainButton {
            id: row
            required property int index
            required property string name
            required property int rssi
            objectName: "nearbyRow_" + index
            Layout.fillWidth: true
            implicitHeight: implicitContentHeight + 28
            leftPadding: 14; rightPadding: 14
            onClicked: list.connection.connectDevice(index)
            focusRadius: 16
            Accessible.name: Theme.spoken([name, rssi + " dBm"])
            background: GlassCard { cornerRadius: 16 }
            contentItem: RowLayout {
                spacing: 10
                Icon { name: "dot.radiowaves.left.and.right"; size: Theme.subheadline; color: list.skin.accent }
                Text {
                    text: row.name
                    font.pixelSize: Theme.subheadline; font.weight: Font.DemiBold; color: Theme.textPrimary
                    elide: Text.ElideRight; Layout.fillWidth: true
                }
                Text { text: row.rssi + " dBm"; font.pixelSize: Theme.caption; color: Theme.textSecondary }
                Icon { name: "chevron.right"; size: Theme.caption2; color: Theme.textTertiary }
            }
        }
    }
}
