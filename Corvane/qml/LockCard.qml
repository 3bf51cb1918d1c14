import QtQuick
import QtQuick.Controls
import Corvane

// The device lock: a menu with "上锁" and "解锁". Its state is what this app last wrote.
AbstractButton {
    id: card
    required property LinkBridge link
    readonly property var skin: Theme.skin(link.skin)
    readonly property var locked: link.locked
    objectName: "lockCard"
    implicitWidth: body.implicitWidth + 24
    implicitHeight: Math.max(58, body.implicitHeight + 22)
    onClicked: menu.open()
    background: GlassCard { cornerRadius: 18; tint: "white" }
    contentItem: Item {
        ActionCardBody {
            id: body
            anchors.fill: parent
            anchors.leftMargin: 12; anchors.rightMargin: 12
            skin: card.skin
            icon: card.locked === true ? "lock.fill" : "lock.open"
            highlighted: card.locked === true
            title: "设备锁"
            subtitle: card.locked === true ? "已上锁" : card.locked === false ? "已解锁" : "状态待读取"
        }
    }
    Menu {
        id: menu
        objectName: "lockMenu"
        y: card.height
        MenuItem { objectName: "lockItem"; text: "上锁"; onTriggered: card.link.setLocked(true) }
        MenuItem { objectName: "unlockItem"; text: "解锁"; onTriggered: card.link.setLocked(false) }
    }
}
