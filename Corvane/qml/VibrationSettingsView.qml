import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane

// The five vibration alerts; every move writes the whole record and reads it back.
Item {
    id: page
    required property LinkBridge link
    signal close()
    objectName: "vibrationView"
    // Keys no control took scroll the screen; the focused control is kept in view by the window.
    Keys.onPressed: (event) => event.accepted = Keyboard.scroll(scroller, event)
    readonly property var skin: Theme.skin(link.skin)
    readonly property var v: link.vibration

    Rectangle { anchors.fill: parent; color: page.skin.backgroundBase }
    NavBar { id: bar; width: parent.width; title: qsTr("震动提醒"); skin: page.skin; onBack: page.close() }

    Flickable {
        id: scroller
        objectName: "scroller"
        anchors.top: bar.bottom; anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: column.implicitHeight + 28
        clip: true
        ColumnLayout {
            id: column
            y: 14
            x: (parent.width - width) / 2
            width: Math.min(page.width - 36, 520)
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
                        visible: modelData.field !== "chargeStart" || page.link.hasHolderOrUnknown
                        title: modelData.label
                        accent: page.skin.accent
                        value: page.v === undefined ? false : page.v[modelData.field] === true
                        onMoved: (on) => page.link.setAlert(modelData.field, on)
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
    }
}
