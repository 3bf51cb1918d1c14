import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane

// Firmware, model and revision, and on demand the serial and product numbers.
GlassCard {
    id: card
    required property LinkBridge link
    property bool showFullSpecs: false
    signal toggle()
    cornerRadius: 18
    tint: "white"
    implicitHeight: content.implicitHeight + 28

    function shown(v) { return v === undefined || v === null || v === "" ? "—" : String(v) }
    component Spec: RowLayout {
        property string title
        property var value
        spacing: 4
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        Text { text: parent.title; font.pixelSize: Theme.caption2; color: Theme.textSecondary; maximumLineCount: 1 }
        // The value takes what the title leaves in its column: it shrinks to 80 % and is then
        // cut, so it never runs into the next column.
        Text {
            objectName: "specValue"
            text: card.shown(parent.value)
            font.pixelSize: Theme.caption2; font.weight: Font.Medium
            color: Qt.rgba(Theme.textPrimary.r, Theme.textPrimary.g, Theme.textPrimary.b, 0.9)
            fontSizeMode: Text.HorizontalFit; minimumPixelSize: Math.round(Theme.caption2 * 0.8)
            maximumLineCount: 1
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignRight
            Layout.fillWidth: true
            Layout.minimumWidth: 0
        }
    }
    component InfoRow: RowLayout {
        property string title
        property var value
        spacing: 8
        Layout.fillWidth: true
        Text { text: parent.title; font.pixelSize: Theme.caption; color: Theme.textSecondary }
        Item { Layout.fillWidth: true }
        TextEdit {
            text: card.shown(parent.value)
            readOnly: true; selectByMouse: true
            font.pixelSize: Theme.caption
            color: Theme.textPrimary
        }
    }
    component Line: Rectangle { Layout.fillWidth: true; height: 1; color: Qt.rgba(1, 1, 1, 0.06) }

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 14
        spacing: 10
        AbstractButton {
            objectName: "specsHeader"
            Layout.fillWidth: true
            onClicked: card.toggle()
            contentItem: RowLayout {
                Text { text: qsTr("设备信息"); font.pixelSize: Theme.footnote; font.weight: Font.DemiBold; color: Theme.textPrimary }
                Item { Layout.fillWidth: true }
                Text { text: card.showFullSpecs ? qsTr("收起档案") : qsTr("完整档案"); font.pixelSize: Theme.caption2; color: Theme.textSecondary }
                Icon { name: card.showFullSpecs ? "chevron.down" : "chevron.right"; size: 10; color: Theme.textTertiary }
            }
        }
        Line {}
        GridLayout {
            objectName: "specGrid"
            Layout.fillWidth: true
            columns: 2
            columnSpacing: 12
            rowSpacing: 9
            Spec { title: qsTr("充电盒电压"); value: card.link.chargerVoltage === undefined ? undefined : card.link.voltageText(card.link.chargerVoltage) }
            Spec { title: qsTr("型号"); value: card.link.model }
            Spec { title: qsTr("烟杆固件"); value: card.link.stickFirmware }
            Spec { objectName: "chargerFirmwareSpec"; visible: card.link.hasHolder; title: qsTr("充电盒固件"); value: card.link.holderFirmware }
            Spec { title: "Model No."; value: card.link.modelNumber }
            Spec { title: qsTr("软件版本"); value: card.link.softwareRevision }
        }
        Line { visible: card.showFullSpecs }
        ColumnLayout {
            objectName: "fullSpecs"
            visible: card.showFullSpecs
            Layout.fillWidth: true
            spacing: 8
            InfoRow { title: qsTr("序列号"); value: card.link.serialNumber }
            InfoRow { title: qsTr("烟杆产品号"); value: card.link.stickProduct }
            InfoRow { objectName: "chargerProductRow"; visible: card.link.hasHolder; title: qsTr("充电盒产品号"); value: card.link.holderProduct }
        }
    }
}
