import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane

// The telemetry records of the last answer, one tile each, with a refresh while ready.
ScrollPage {
    id: page
    title: qsTr("原始计数器")
    trailing: [
        RoundButton36 {
            objectName: "countersRefresh"
            visible: page.connection.ready
            symbol: "arrow.clockwise"; iconSize: 14; accent: page.skin.accent
            spinning: page.connection.busy
            Accessible.name: page.connection.busy ? qsTr("正在刷新设备数据") : qsTr("刷新设备数据")
            onClicked: page.connection.refresh()
        }
    ]
    required property ConnectionView connection
    required property DeviceValues device
    objectName: "countersView"
    readonly property var records: device.counters

    component Message: GlassCard {
        id: messageCard
        property string text
        Layout.fillWidth: true
        cornerRadius: 16
        implicitHeight: messageText.implicitHeight + 28
        Text {
            id: messageText
            anchors.fill: parent; anchors.margins: 14
            text: messageCard.text
            font.pixelSize: Theme.footnote; color: Theme.textSecondary; wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText; Accessible.name: text
        }
    }

    spacing: 14
    Message { objectName: "notConnectedCard"; visible: !page.connection.ready; text: qsTr("请先连接 IQOS 设备以读取原始计数器。") }
    Message {
        objectName: "emptyCard"
        visible: page.connection.ready && page.records.length === 0
        text: qsTr("当前尚未读取到遥测计数器，可点击右上角刷新重试。")
    }
    GridLayout {
        objectName: "counterGrid"
        visible: page.connection.ready && page.records.length > 0
        Layout.fillWidth: true
        columns: page.records.length > 1 ? 2 : 1
        columnSpacing: 10; rowSpacing: 10
        Repeater {
            model: page.records
            delegate: GlassCard {
                id: tile
                required property var modelData
                required property int index
                objectName: "counterTile_" + index
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                cornerRadius: 16
                tint: page.skin.accent
                implicitHeight: tileRow.implicitHeight + 28
                // Read as one: "0x8E，累计加热根数，1234".
                Accessible.role: Accessible.StaticText
                Accessible.name: Theme.spoken([modelData.tagText, modelData.label, String(modelData.value)])
                // The value keeps its width (shrinking only past 60 % of the tile);
                // the meaning wraps under the tag instead.
                RowLayout {
                    id: tileRow
                    anchors.fill: parent; anchors.margins: 14
                    spacing: 8
                    ColumnLayout {
                        spacing: 3
                        Layout.fillWidth: true
                        Layout.minimumWidth: 0
                        Text {
                            objectName: "tagText"
                            text: tile.modelData.tagText
                            font.pixelSize: 13; font.weight: Font.DemiBold; font.family: "monospace"
                            color: page.skin.accent
                        }
                        Text {
                            objectName: "tagLabel"
                            text: tile.modelData.label
                            font.pixelSize: Theme.caption2; color: Theme.textSecondary
                            wrapMode: Text.Wrap; Layout.fillWidth: true
                        }
                    }
                    Text {
                        objectName: "valueText"; text: tile.modelData.value
                        font.pixelSize: Theme.title3; font.weight: Font.DemiBold; color: Theme.textPrimary
                        fontSizeMode: Text.HorizontalFit; minimumPixelSize: 9
                        horizontalAlignment: Text.AlignRight
                        Layout.maximumWidth: tileRow.width * 0.6
                    }
                }
            }
        }
    }
    Text {
        Layout.fillWidth: true
        Layout.leftMargin: 4; Layout.rightMargin: 4
        text: qsTr("说明：0x8E 已实测确认为累计加热根数（含未抽完与 AutoStart 触发），其余寄存器含义待后续实测确认。")
        font.pixelSize: Theme.caption; color: Theme.textTertiary; wrapMode: Text.Wrap
        Accessible.role: Accessible.StaticText; Accessible.name: text
    }
}
