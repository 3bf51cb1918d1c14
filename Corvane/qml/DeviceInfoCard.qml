import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane

// Firmware, model and revision, and on demand the serial and product numbers.
GlassCard {
    id: card
    required property DeviceValues device
    property bool showFullSpecs: false
    signal toggle()
    cornerRadius: 18
    tint: "white"
    implicitHeight: content.implicitHeight + 28

    function shown(v) { return v === undefined || v === null || v === "" ? "—" : String(v) }
    // A title and its value on one line while both fit (the value shrinking to 80 % at most),
    // otherwise the value goes under its title: a version or number is never cut.
    component Spec: GridLayout {
        id: spec
        property string title
        property var value
        readonly property bool oneLine: width >= specTitle.implicitWidth + 4 + specValue.implicitWidth * 0.8
        columns: oneLine ? 2 : 1
        columnSpacing: 4
        rowSpacing: 1
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        Layout.alignment: Qt.AlignTop
        Accessible.role: Accessible.StaticText
        Accessible.name: Theme.spoken([title, specValue.text])
        Text {
            id: specTitle
            text: spec.title
            font.pixelSize: Theme.caption2; color: Theme.textSecondary
            wrapMode: Text.Wrap; Layout.fillWidth: !spec.oneLine
        }
        Text {
            id: specValue
            objectName: "specValue"
            text: card.shown(spec.value)
            font.pixelSize: Theme.caption2; font.weight: Font.Medium
            color: Theme.alpha(Theme.textPrimary, 0.9)
            fontSizeMode: Text.HorizontalFit; minimumPixelSize: Math.round(Theme.caption2 * 0.8)
            horizontalAlignment: spec.oneLine ? Text.AlignRight : Text.AlignLeft
            Layout.fillWidth: true
            Layout.minimumWidth: 0
        }
    }
    // The same on a wider row, the value selectable for copying.
    component InfoRow: GridLayout {
        id: info
        property string title
        property var value
        readonly property bool oneLine: width >= infoTitle.implicitWidth + 8 + infoValue.implicitWidth
        columns: oneLine ? 2 : 1
        columnSpacing: 8
        rowSpacing: 1
        Layout.fillWidth: true
        Accessible.role: Accessible.StaticText
        Accessible.name: Theme.spoken([title, infoValue.text])
        Text {
            id: infoTitle
            text: info.title
            font.pixelSize: Theme.caption; color: Theme.textSecondary
            wrapMode: Text.Wrap; Layout.fillWidth: true
        }
        TextEdit {
            id: infoValue
            text: card.shown(info.value)
            readOnly: true; selectByMouse: true
            font.pixelSize: Theme.caption
            color: Theme.textPrimary
            wrapMode: TextEdit.WrapAnywhere
            horizontalAlignment: info.oneLine ? TextEdit.AlignRight : TextEdit.AlignLeft
            Layout.fillWidth: !info.oneLine
            Accessible.ignored: true
        }
    }
    component Line: Rectangle { Layout.fillWidth: true; height: 1; color: Qt.rgba(1, 1, 1, 0.06) }

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 14
        spacing: 10
        PlainButton {
            id: specsHeader
            objectName: "specsHeader"
            Layout.fillWidth: true
            onClicked: card.toggle()
            readonly property string heading: qsTr("设备信息")
            readonly property string next: card.showFullSpecs ? qsTr("收起档案") : qsTr("完整档案")
            // Named by what it does next; pressed (checked) while the full rows are out, which the
            // description says in words (Qt 6.4's screen-reader interface has no "expanded").
            Accessible.name: Theme.spoken([heading, next])
            Accessible.description: card.showFullSpecs ? qsTr("已展开") : qsTr("已收起")
            Accessible.checkable: true
            Accessible.checked: card.showFullSpecs
            contentItem: RowLayout {
                Text {
                    text: specsHeader.heading
                    font.pixelSize: Theme.footnote; font.weight: Font.DemiBold; color: Theme.textPrimary
                }
                Item { Layout.fillWidth: true }
                Text { text: specsHeader.next; font.pixelSize: Theme.caption2; color: Theme.textSecondary }
                Icon {
                    name: card.showFullSpecs ? "chevron.down" : "chevron.right"
                    size: 10; color: Theme.textTertiary
                }
            }
        }
        Line {}
        GridLayout {
            objectName: "specGrid"
            Layout.fillWidth: true
            columns: 2
            columnSpacing: 12
            rowSpacing: 9
            Spec {
                title: qsTr("充电盒电压")
                value: card.device.chargerVoltage === undefined ? undefined
                    : card.device.voltageText(card.device.chargerVoltage)
            }
            Spec { title: qsTr("型号"); value: card.device.model }
            Spec { title: qsTr("烟杆固件"); value: card.device.stickFirmware }
            Spec {
                objectName: "chargerFirmwareSpec"; visible: card.device.hasHolder
                title: qsTr("充电盒固件"); value: card.device.holderFirmware
            }
            Spec { title: "Model No."; value: card.device.modelNumber }
            Spec { title: qsTr("软件版本"); value: card.device.softwareRevision }
        }
        Line { visible: card.showFullSpecs }
        ColumnLayout {
            objectName: "fullSpecs"
            visible: card.showFullSpecs
            Layout.fillWidth: true
            spacing: 8
            InfoRow { title: qsTr("序列号"); value: card.device.serialNumber }
            InfoRow { title: qsTr("烟杆产品号"); value: card.device.stickProduct }
            InfoRow {
                objectName: "chargerProductRow"; visible: card.device.hasHolder
                title: qsTr("充电盒产品号"); value: card.device.holderProduct
            }
        }
    }
}
