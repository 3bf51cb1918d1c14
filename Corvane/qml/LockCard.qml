import QtQuick
import QtQuick.Controls
import Corvane

// The device lock: a menu with "上锁" and "解锁". Its state is what this app last wrote.
PlainButton {
    id: card
    required property DeviceValues device
    readonly property var skin: Theme.current
    readonly property var locked: device.locked
    objectName: "lockCard"
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(58, implicitContentHeight + 22)
    leftPadding: 12; rightPadding: 12
    focusRadius: 18
    readonly property string heading: qsTr("设备锁")
    readonly property string detail: locked === true ? qsTr("已上锁") : locked === false ? qsTr("已解锁") : qsTr("状态待读取")
    // A button that opens a menu, read with the lock's state: "设备锁，已上锁".
    Accessible.role: Accessible.ButtonMenu
    Accessible.name: Theme.spoken([heading, detail])
    onClicked: { menu.byKeyboard = visualFocus; menu.open() }
    background: GlassCard { cornerRadius: 18; tint: "white" }
    contentItem: ActionCardBody {
        skin: card.skin
        icon: card.locked === true ? "lock.fill" : "lock.open"
        highlighted: card.locked === true
        title: card.heading
        subtitle: card.detail
    }
    Menu {
        id: menu
        objectName: "lockMenu"
        title: qsTr("设备锁")
        // Opened from the keyboard, the first item is highlighted for the arrows; closed, the
        // focus goes back to the card (shown as such only for the keyboard).
        property bool byKeyboard: false
        onOpened: if (byKeyboard) currentIndex = 0
        // Qt 6.4's qmllint reads Qt.callLater as a property that may not be a function.
        onClosed: Qt.callLater(() => Keyboard.giveFocus(card, byKeyboard))  // qmllint disable type
        y: card.height + 4
        padding: 6
        implicitWidth: 168
        background: Rectangle {
            radius: 14
            color: Qt.rgba(0.09, 0.106, 0.122, 0.98)
            border.width: 0.8
            border.color: Qt.rgba(1, 1, 1, 0.1)
        }
        LockMenuItem {
            objectName: "lockItem"; text: qsTr("上锁"); symbol: "lock.fill"
            onTriggered: card.device.changeSetting("lock", true)
        }
        LockMenuItem {
            objectName: "unlockItem"; text: qsTr("解锁"); symbol: "lock.open.fill"
            onTriggered: card.device.changeSetting("lock", false)
        }
    }

    // The app is always dark: the menu's rows are drawn here rather than by the light default.
    component LockMenuItem: MenuItem {
        id: item
        property string symbol
        implicitHeight: 40
        leftPadding: 12; rightPadding: 12
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        Accessible.onPressAction: clicked()  // assistive tools press as a click does
        background: Rectangle {
            radius: 9
            color: item.highlighted || item.pressed ? Theme.alpha(card.skin.accent, 0.16) : "transparent"
        }
        contentItem: Row {
            spacing: 10
            Icon { name: item.symbol; size: 15; color: card.skin.accent; anchors.verticalCenter: parent.verticalCenter }
            Text {
                text: item.text
                font.pixelSize: Theme.body; font.weight: Font.Medium
                color: Theme.textPrimary
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
