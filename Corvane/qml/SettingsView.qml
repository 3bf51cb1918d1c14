import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane

// Preferences and controls: skin, experience settings, vibration alerts, reconnection, the
// developer screens and disconnecting. Controls follow the properties; nothing is optimistic.
ScrollPage {
    id: page
    title: qsTr("偏好与控制")
    required property ConnectionView connection
    required property DeviceValues device
    required property ScreenPreferences preferences
    required property DesktopChoices desktop
    signal openVibration()
    signal openCounters()
    signal openHistory()
    signal openDebug()
    objectName: "settingsView"
    readonly property bool ready: connection.ready

    component Heading: Text {
        font.pixelSize: Theme.caption; font.weight: Font.DemiBold
        color: Theme.textSecondary
        Accessible.role: Accessible.Heading
        Accessible.name: text
        Layout.leftMargin: 6
        Layout.bottomMargin: -8
    }

    spacing: 16

    Heading { text: qsTr("机型配色皮肤") }
    GridLayout {
        objectName: "skinGrid"
        Layout.fillWidth: true
        columns: 2; columnSpacing: 10; rowSpacing: 10
        Repeater {
            id: tileRepeater
            model: Theme.skinOrder
            delegate: ChoiceButton {
                id: tile
                required property string modelData
                required property int index
                readonly property var tileSkin: Theme.skin(modelData)
                readonly property bool selected: page.preferences.skin === modelData
                current: selected
                objectName: "skinTile_" + modelData
                // One skin of four, checked when current; the arrows move in the grid
                // (Up and Down scroll the screen past its top and bottom rows).
                text: tileSkin.name
                Accessible.name: Theme.spoken([tileSkin.name, tileSkin.subtitle])
                focusRadius: 15
                function move(by, event) {
                    const next = tileRepeater.itemAt(index + by)
                    if (next) next.forceActiveFocus(Qt.TabFocusReason)
                    event.accepted = !!next
                }
                Keys.onLeftPressed: (event) => move(-1, event)
                Keys.onRightPressed: (event) => move(1, event)
                Keys.onUpPressed: (event) => move(-2, event)
                Keys.onDownPressed: (event) => move(2, event)
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                implicitHeight: implicitContentHeight + topPadding + bottomPadding
                padding: 12
                onClicked: page.preferences.skin = modelData
                background: GlassCard {
                    cornerRadius: 15
                    tint: tile.selected ? tile.tileSkin.accent : "white"
                    Rectangle {
                        anchors.fill: parent
                        radius: 15; color: "transparent"
                        border.width: 1.2
                        border.color: tile.selected ? Theme.alpha(tile.tileSkin.accent, 0.6) : "transparent"
                    }
                }
                contentItem: RowLayout {
                    spacing: 10
                    Swatch {
                        skinName: tile.modelData; size: 24
                        outline: Qt.rgba(1, 1, 1, tile.selected ? 0.9 : 0.2); outlineWidth: tile.selected ? 2 : 0.8
                    }
                    // Narrow, the names wrap: nothing runs under the check mark.
                    ColumnLayout {
                        spacing: 1.5
                        Layout.fillWidth: true
                        Text {
                            text: tile.tileSkin.name
                            font.pixelSize: Theme.subheadline; font.weight: Font.DemiBold; color: Theme.textPrimary
                            wrapMode: Text.Wrap; Layout.fillWidth: true
                        }
                        Text {
                            text: tile.tileSkin.subtitle; visible: text !== ""
                            font.pixelSize: 10; color: Theme.textSecondary
                            wrapMode: Text.Wrap; Layout.fillWidth: true
                        }
                    }
                    Icon {
                        visible: tile.selected
                        name: "checkmark.circle.fill"; size: 14; color: tile.tileSkin.accent
                    }
                }
            }
        }
    }

    GlassCard {
        objectName: "hintCard"
        visible: !page.ready
        Layout.fillWidth: true
        cornerRadius: 16
        implicitHeight: hintRow.implicitHeight + 28
        RowLayout {
            id: hintRow
            anchors.fill: parent; anchors.margins: 14
            spacing: 10
            Icon { name: "info.circle"; size: Theme.footnote; color: page.skin.accent }
            Text {
                text: qsTr("连接 IQOS 后即可调整体验模式与震动提醒。")
                font.pixelSize: Theme.footnote; color: Theme.textSecondary; wrapMode: Text.Wrap; Layout.fillWidth: true
                Accessible.role: Accessible.StaticText; Accessible.name: text
            }
        }
    }

    Heading { visible: page.ready; text: qsTr("体验模式") }
    CardRows {
        objectName: "experienceCard"
        visible: page.ready
        Layout.fillWidth: true
        // The device's settings this model offers, drawn from the settings table.
        Repeater {
            model: page.device.settingRows
            delegate: SettingRow { device: page.device; skin: page.skin }
        }
    }

    Heading { text: qsTr("震动与连接") }
    CardRows {
        objectName: "connectionCard"
        Layout.fillWidth: true
        NavigationRow {
            objectName: "vibrationRow"
            visible: page.ready
            title: qsTr("震动提醒"); subtitle: qsTr("加热 · 开始 · 结束 · 充电"); skin: page.skin
            status: page.device.enabledAlertCount === undefined ? qsTr("待读取")
                : qsTr("已开 %1 项").arg(page.device.enabledAlertCount)
            onClicked: page.openVibration()
        }
        SwitchRow {
            objectName: "autoReconnectRow"
            title: qsTr("自动连接 / 断线重连"); value: page.preferences.autoReconnect; accent: page.skin.accent
            onMoved: (on) => page.preferences.autoReconnect = on
        }
        SwitchRow {
            objectName: "batteryNotificationsRow"
            title: qsTr("电量通知"); subtitle: qsTr("电量低于 20% 或充满时提醒")
            value: page.desktop.batteryNotifications; accent: page.skin.accent
            onMoved: (on) => page.desktop.batteryNotifications = on
        }
        SwitchRow {
            objectName: "keepRunningInTrayRow"
            visible: page.desktop.trayAvailable
            title: qsTr("关闭窗口后在托盘中运行"); subtitle: qsTr("继续监测电量并发送通知")
            value: page.desktop.keepRunningInTray; accent: page.skin.accent
            onMoved: (on) => page.desktop.keepRunningInTray = on
        }
    }

    // BlueZ offers the desktop's battery menu only with its experimental interfaces on.
    GlassCard {
        objectName: "batteryMenuCard"
        visible: page.desktop.batteryMenuUnavailable
        Layout.fillWidth: true
        cornerRadius: 16
        implicitHeight: batteryMenuRow.implicitHeight + 28
        RowLayout {
            id: batteryMenuRow
            anchors.fill: parent; anchors.margins: 14
            spacing: 10
            Icon { name: "info.circle"; size: Theme.footnote; color: page.skin.accent }
            Text {
                text: qsTr("系统电池菜单需要 BlueZ 的实验接口：在 /etc/bluetooth/main.conf 中设置 Experimental = true，然后重启蓝牙服务。")
                font.pixelSize: Theme.footnote; color: Theme.textSecondary; wrapMode: Text.Wrap; Layout.fillWidth: true
                Accessible.role: Accessible.StaticText; Accessible.name: text
            }
        }
    }

    Heading { text: qsTr("历史") }
    CardRows {
        objectName: "historyCard"
        Layout.fillWidth: true
        NavigationRow {
            objectName: "historyRow"
            title: qsTr("历史记录"); subtitle: qsTr("每日用量、电量与电压趋势，可导出 CSV"); skin: page.skin
            onClicked: page.openHistory()
        }
    }

    Heading { text: qsTr("实验与调试") }
    CardRows {
        objectName: "developerCard"
        Layout.fillWidth: true
        NavigationRow {
            objectName: "countersRow"
            title: qsTr("原始计数器"); badge: qsTr("实验"); subtitle: qsTr("查看 0x8E 等硬件原始遥测寄存器"); skin: page.skin
            status: page.device.counters.length === 0 ? qsTr("待读取") : qsTr("%1 项").arg(page.device.counters.length)
            onClicked: page.openCounters()
        }
        NavigationRow {
            objectName: "debugRow"
            title: qsTr("开发者调试 (BLE 收发日志 / Hex)"); subtitle: qsTr("查看原始数据包、手动发送命令、导出日志"); skin: page.skin
            onClicked: page.openDebug()
        }
    }

    PlainButton {
        id: disconnectButton
        objectName: "disconnectButton"
        text: qsTr("断开当前连接")
        focusRadius: 15
        visible: page.ready
        Layout.fillWidth: true
        Layout.topMargin: 4
        implicitHeight: 46
        onClicked: { page.connection.disconnectDevice(); page.close() }
        background: Rectangle {
            radius: 15
            color: Theme.alpha(Theme.statusCritical, 0.1)
            border.width: 0.8
            border.color: Theme.alpha(Theme.statusCritical, 0.22)
        }
        contentItem: Text {
            text: disconnectButton.text
            font.pixelSize: Theme.subheadline; font.weight: Font.DemiBold
            color: Theme.statusCritical
            horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter
        }
    }
}
