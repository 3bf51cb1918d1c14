import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane

// The five vibration alerts; every move writes the whole record and reads it back.
ScrollPage {
    id: page
    title: qsTr("震动提醒")
    required property DeviceValues device
    objectName: "vibrationView"
    readonly property var v: device.vibration

    spacing: 12
    GlassCard {
        objectName: "vibrationHint"
        visible: page.v === undefined
        Layout.fillWidth: true
        cornerRadius: 16
        implicitHeight: hint.implicitHeight + 28
        Text {
            id: hint
            anchors.fill: parent; anchors.margins: 14
            text: qsTr("未读取到震动设置，可返回刷新后重试。")
            font.pixelSize: Theme.footnote; color: Theme.textSecondary; wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText; Accessible.name: text
        }
    }
    CardRows {
        objectName: "alertCard"
        Layout.fillWidth: true
        Repeater {
            model: [
                { field: "heatingStart", label: qsTr("加热开始") },
                { field: "startingToUse", label: qsTr("可以开始使用") },
                { field: "puffEnd", label: qsTr("即将结束") },
                { field: "manuallyTerminated", label: qsTr("手动结束") },
                { field: "chargeStart", label: qsTr("开始充电") }
            ]
            delegate: SwitchRow {
                required property var modelData
                objectName: "alert_" + modelData.field
                visible: modelData.field !== "chargeStart" || page.device.hasHolderOrUnknown
                title: modelData.label
                accent: page.skin.accent
                value: page.v === undefined ? false : page.v[modelData.field] === true
                onMoved: (on) => page.device.setAlert(modelData.field, on)
            }
        }
    }
    Text {
        text: qsTr("每次更改后会自动写入设备并回读确认。")
        font.pixelSize: Theme.caption; color: Theme.textTertiary
        Layout.leftMargin: 6; Layout.rightMargin: 6
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        Accessible.role: Accessible.StaticText; Accessible.name: text
    }
}
