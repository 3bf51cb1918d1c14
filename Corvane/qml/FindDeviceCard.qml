import QtQuick
import QtQuick.Controls
import Corvane

// Makes the device vibrate for 10 seconds, or stops it.
PlainButton {
    id: card
    required property ConnectionView connection
    readonly property var skin: Theme.current
    objectName: "findDeviceCard"
    implicitWidth: body.implicitWidth + 24
    implicitHeight: Math.max(58, body.implicitHeight + 22)
    onClicked: connection.toggleFindDevice()
    focusRadius: 18
    Accessible.name: Theme.spoken([body.title, body.subtitle])
    background: GlassCard { cornerRadius: 18; tint: "white" }
    contentItem: Item {
        ActionCardBody {
            id: body
            anchors.fill: parent
            anchors.leftMargin: 12; anchors.rightMargin: 12
            skin: card.skin
            icon: card.connection.vibrating ? "stop.circle.fill" : "dot.radiowaves.left.and.right"
            highlighted: card.connection.vibrating
            title: card.connection.vibrating ? qsTr("停止震动") : qsTr("震动寻机")
            subtitle: card.connection.vibrating ? qsTr("正在震动中…") : qsTr("震动 10 秒")
        }
    }
}
