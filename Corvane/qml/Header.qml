import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane

RowLayout {
    id: header
    required property ConnectionView connection
    signal openSettings()
    readonly property var skin: Theme.current
    spacing: 12
    // Its first control shown: refresh while ready, else the settings.
    function firstControl() { return refreshButton.visible ? refreshButton : settingsButton }

    ColumnLayout {
        spacing: 3
        Layout.leftMargin: 2
        Text {
            text: "Vanelink"
            font.pixelSize: Theme.title3
            font.weight: Font.DemiBold
            color: Theme.textPrimary
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        RowLayout {
            spacing: 6
            Rectangle {
                width: 6; height: 6; radius: 3
                color: header.connection.ready ? header.skin.accent : Theme.textTertiary
                SoftGlow {  // the glow: accent at 0.75 fading out over 4 points around the dot
                    visible: header.connection.ready
                    anchors.centerIn: parent
                    width: 16; height: 16
                    color: Theme.alpha(header.skin.accent, 0.75)
                    core: 0.35
                    z: -1
                }
            }
            Text {
                objectName: "statusText"
                text: header.connection.statusText
                font.pixelSize: Theme.caption
                font.weight: Font.Medium
                color: header.connection.ready ? header.skin.accent : Theme.textSecondary
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
    Item { Layout.fillWidth: true }
    RowLayout {
        spacing: 8
        Layout.rightMargin: 2
        RoundButton36 {
            id: refreshButton
            objectName: "refreshButton"
            visible: header.connection.ready
            symbol: "arrow.clockwise"
            iconSize: 14
            spinning: header.connection.busy
            accent: header.skin.accent
            // What a screen reader says of it tells whether a read is under way.
            Accessible.name: header.connection.busy ? qsTr("正在刷新设备数据") : qsTr("刷新设备数据")
            onClicked: header.connection.refresh()
        }
        RoundButton36 {
            id: settingsButton
            objectName: "settingsButton"
            symbol: "gearshape"
            iconSize: 15
            accent: header.skin.accent
            Accessible.name: qsTr("偏好与控制")
            onClicked: header.openSettings()
        }
    }
}
