import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane

// A pushed screen's bar: back, the small centred title, and the screen's own items either side.
// When the title would run into them (a narrow window, a long translation), it moves to a line
// of its own under the buttons.
Item {
    id: bar
    property string title
    property var skin
    property alias leading: leadingSlot.data
    property alias trailing: trailingSlot.data
    property alias backButton: backButton
    signal back()
    // The widest side decides, since the title stays centred.
    readonly property real sideWidth: Math.max(
        backButton.implicitWidth + 8 + (leadingSlot.implicitWidth > 0 ? leadingSlot.implicitWidth + 8 : 0),
        trailingSlot.implicitWidth) + 10
    readonly property bool titleInRow: width - 2 * sideWidth - 16 >= titleText.implicitWidth
    implicitHeight: titleInRow ? 48 : 48 + titleText.implicitHeight + 6
    RowLayout {
        id: row
        height: 48
        anchors.left: parent.left; anchors.right: parent.right
        anchors.leftMargin: 10; anchors.rightMargin: 10
        spacing: 8
        PlainButton {
            id: backButton
            objectName: "backButton"
            implicitWidth: 36; implicitHeight: 36
            text: qsTr("返回")
            focusRadius: 18
            onClicked: bar.back()
            contentItem: Icon { name: "chevron.left"; size: 17; color: bar.skin.accent }
        }
        RowLayout { id: leadingSlot; spacing: 6 }
        Item { Layout.fillWidth: true }
        RowLayout { id: trailingSlot; spacing: 6 }
    }
    Text {
        id: titleText
        anchors.horizontalCenter: parent.horizontalCenter
        y: bar.titleInRow ? (48 - height) / 2 : 48
        width: Math.min(implicitWidth, bar.width - 24)
        text: bar.title
        font.pixelSize: Theme.headline; font.weight: Font.DemiBold
        color: Theme.textPrimary
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
}
