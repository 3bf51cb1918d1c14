import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane

// What to do while the link is not ready, and the one action that fits its state.
GlassCard {
    id: card
    required property ConnectionView connection
    readonly property var skin: Theme.current
    readonly property int linkState: connection.state
    // Waiting a while for a device that is not there: the card stands still (the app goes on
    // listening) until the link moves on.
    property bool waitedLong: false
    onLinkStateChanged: waitedLong = false
    Timer {
        interval: 8000
        running: card.linkState === ConnectionView.Connecting && !card.waitedLong
        onTriggered: card.waitedLong = true
    }
    // The one action of the state, for the focus when the control that had it went with the state.
    function shownControl() {
        for (const control of [stopScanButton, cancelButton, searchButton])
            if (control.visible && control.enabled) return control
        return null
    }
    cornerRadius: 22
    tint: skin.accent
    implicitHeight: content.implicitHeight + 36

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 18
        spacing: 14
        Text {
            objectName: "connectionHint"
            Layout.fillWidth: true
            // The desktop's own words: there is no phone "Settings" app and no Bluetooth permission here.
            text: card.linkState === ConnectionView.BluetoothOff ? qsTr("请先在系统设置的蓝牙面板中开启蓝牙，并确认电脑已接入蓝牙适配器。")
                                                : qsTr("打开充电盒盖或轻按盒身按键唤醒设备，系统将自动重连已保存的 IQOS。")
            font.pixelSize: Theme.footnote
            color: Theme.textSecondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            lineHeightMode: Text.FixedHeight
            lineHeight: Theme.footnote + 7
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Rectangle {  // connecting or discovering
            objectName: "connectingRow"
            visible: card.linkState === ConnectionView.Connecting || card.linkState === ConnectionView.Discovering
            Layout.fillWidth: true
            implicitHeight: 48
            radius: 15
            color: Theme.panelFill
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 14; anchors.rightMargin: 14
                spacing: 10
                Spinner {
                    objectName: "connectingSpinner"
                    size: 20; color: card.skin.accent; visible: !card.waitedLong
                }
                Icon {
                    objectName: "waitingIcon"
                    name: "dot.radiowaves.left.and.right"; size: 17; color: card.skin.accent; visible: card.waitedLong
                }
                Text {
                    objectName: "connectingText"
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: card.linkState !== ConnectionView.Connecting ? qsTr("正在读取设备数据…")
                        : card.waitedLong ? qsTr("设备不在附近，正在等待它出现…") : qsTr("正在连接设备…")
                    font.pixelSize: Theme.subheadline; font.weight: Font.Medium; color: Theme.textPrimary
                }
                PlainButton {
                    id: cancelButton
                    objectName: "cancelButton"
                    text: qsTr("取消")
                    onClicked: card.connection.disconnectDevice()
                    contentItem: Text {
                        text: cancelButton.text
                        font.pixelSize: Theme.caption; font.weight: Font.DemiBold; color: Theme.textSecondary
                        padding: 4
                    }
                }
            }
        }
        PlainButton {  // scanning
            id: stopScanButton
            objectName: "stopScanButton"
            text: qsTr("停止搜索")
            focusRadius: 15
            visible: card.linkState === ConnectionView.Scanning
            Layout.fillWidth: true
            implicitHeight: 48
            onClicked: card.connection.stopScan()
            background: Rectangle {
                radius: 15
                color: Theme.alpha(card.skin.accent, 0.14)
                border.width: 0.8
                border.color: Theme.alpha(card.skin.accent, 0.32)
            }
            contentItem: Item {
                RowLayout {
                    anchors.centerIn: parent
                    spacing: 8
                    Spinner { objectName: "scanSpinner"; size: 16; color: card.skin.accent }
                    Text {
                        text: stopScanButton.text
                        font.pixelSize: Theme.subheadline; font.weight: Font.DemiBold; color: card.skin.accent
                    }
                }
            }
        }
        PlainButton {  // off or idle
            id: searchButton
            objectName: "searchButton"
            text: qsTr("搜索附近 IQOS")
            focusRadius: 15
            visible: card.linkState === ConnectionView.BluetoothOff || card.linkState === ConnectionView.Idle ||
                card.linkState === ConnectionView.Ready
            enabled: card.linkState !== ConnectionView.BluetoothOff
            opacity: enabled ? 1 : 0.45
            Layout.fillWidth: true
            implicitHeight: 48
            onClicked: card.connection.startScan()
            background: Rectangle {
                radius: 15
                gradient: Gradient {
                    GradientStop { position: 0; color: card.skin.accentBright }
                    GradientStop { position: 1; color: card.skin.accentDeep }
                }
            }
            contentItem: Item {
                RowLayout {
                    anchors.centerIn: parent
                    spacing: 6
                    Icon { name: "magnifyingglass"; size: Theme.subheadline; color: Qt.rgba(0.03, 0.05, 0.07, 1) }
                    Text {
                        text: searchButton.text
                        font.pixelSize: Theme.subheadline; font.weight: Font.DemiBold
                        color: Qt.rgba(0.03, 0.05, 0.07, 1)
                    }
                }
            }
        }
        PlainButton {
            id: forgetButton
            objectName: "forgetButton"
            text: qsTr("忘记已保存设备")
            visible: card.connection.hasSavedDevice
            Layout.alignment: Qt.AlignHCenter
            implicitHeight: 32
            onClicked: card.connection.forget()
            contentItem: Text {
                text: forgetButton.text
                leftPadding: 6; rightPadding: 6
                font.pixelSize: Theme.caption; font.weight: Font.Medium
                color: Theme.textTertiary
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
}
