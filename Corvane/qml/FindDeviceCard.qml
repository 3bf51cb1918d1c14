import QtQuick
import QtQuick.Controls
import Corvane

// Makes the device vibrate for 10 seconds, or stops it.
PlainButton {
    id: card
    required property ConnectionView connection
    readonly property var skin: Theme.current
    objectName: "findDeviceCard"
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(58, implicitContentHeight + 22)
    leftPadding: 12; rightPadding: 12
    onClicked: connection.toggleFindDevice()
    focusRadius: 18
    readonly property string heading: connection.vibrating ? qsTr("停止震动") : qsTr("震动寻机")
    readonly property string detail: connection.vibrating ? qsTr("正在震动中…") : qsTr("震动 10 秒")
    Accessible.name: Theme.spoken([heading, detail])
    background: GlassCard { cornerRadius: 18; tint: "white" }
    contentItem: ActionCardBody {
        skin: card.skin
        icon: card.connection.vibrating ? "stop.circle.fill" : "dot.radiowaves.left.and.right"
        highlighted: card.connection.vibrating
        title: card.heading
        subtitle: card.detail
    }
}
