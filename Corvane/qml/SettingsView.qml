import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane

// Preferences and controls. For now: the skin, automatic reconnection and ending the link.
Item {
    id: page
    required property LinkBridge link
    signal close()
    readonly property var skin: Theme.skin(link.skin)
    Rectangle { anchors.fill: parent; color: page.skin.backgroundTop }
    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 18
        spacing: 14
        RowLayout {
            RoundButton36 { symbol: "chevron.down"; accent: page.skin.accent; rotation: 90; onClicked: page.close(); Accessible.name: "返回" }
            Text { text: "偏好与控制"; font.pixelSize: Theme.headline; font.weight: Font.DemiBold; color: Theme.textPrimary; Layout.fillWidth: true; horizontalAlignment: Text.AlignHCenter }
            Item { width: 36 }
        }
        GlassCard {
            Layout.fillWidth: true
            implicitHeight: 56
            cornerRadius: 18
            tint: page.skin.accent
            RowLayout {
                anchors.fill: parent
                anchors.margins: 14
                Text { text: "自动重连"; font.pixelSize: Theme.subheadline; color: Theme.textPrimary; Layout.fillWidth: true }
                Switch { objectName: "autoReconnectSwitch"; checked: page.link.autoReconnect; onToggled: page.link.autoReconnect = checked }
            }
        }
        AbstractButton {
            objectName: "disconnectButton"
            visible: page.link.ready
            Layout.fillWidth: true
            implicitHeight: 48
            onClicked: { page.link.disconnectDevice(); page.close() }
            background: Rectangle { radius: 15; color: Qt.rgba(Theme.statusCritical.r, Theme.statusCritical.g, Theme.statusCritical.b, 0.14) }
            contentItem: Text { text: "断开连接"; font.pixelSize: Theme.subheadline; font.weight: Font.DemiBold; color: Theme.statusCritical; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter }
        }
        Item { Layout.fillHeight: true }
    }
}
