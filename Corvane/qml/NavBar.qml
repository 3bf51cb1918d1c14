import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane

// A pushed screen's bar: back, the small centred title, and the screen's own items either side.
Item {
    id: bar
    property string title
    property var skin
    property alias leading: leadingSlot.data
    property alias trailing: trailingSlot.data
    signal back()
    implicitHeight: 48
    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        spacing: 8
        AbstractButton {
            objectName: "backButton"
            implicitWidth: 36; implicitHeight: 36
            Accessible.name: qsTr("返回")
            onClicked: bar.back()
            contentItem: Icon { name: "chevron.left"; size: 17; color: bar.skin.accent }
        }
        RowLayout { id: leadingSlot; spacing: 6 }
        Item { Layout.fillWidth: true }
        RowLayout { id: trailingSlot; spacing: 6 }
    }
    Text {
        anchors.centerIn: parent
        text: bar.title
        font.pixelSize: Theme.headline; font.weight: Font.DemiBold
        color: Theme.textPrimary
    }
}
