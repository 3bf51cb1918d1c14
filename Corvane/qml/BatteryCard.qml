import QtQuick
import QtQuick.Layouts
import Corvane

// Charger, holder (models with a holder) and usage, side by side.
GlassCard {
    id: card
    required property DeviceValues device
    required property TrackerView tracker
    readonly property var skin: Theme.current
    cornerRadius: 20
    tint: skin.accent
    implicitHeight: row.implicitHeight + 28
    // Each column's width: the row less the dividers and the columns' own margins, shared out.
    readonly property int columnCount: device.hasHolder ? 3 : 2
    readonly property real columnShare: Math.max(0, (row.width - (columnCount - 1) - columnCount * 16) / columnCount)

    component Divider: Rectangle {
        width: 1; height: 38
        gradient: Gradient {
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 0.5; color: Qt.rgba(1, 1, 1, 0.1) }
            GradientStop { position: 1; color: "transparent" }
        }
    }
    component Column: ColumnLayout {
        id: col
        property string icon
        property string label
        property var value
        property string unit
        property bool known: value !== undefined && value !== null
        property bool iconAccent: known
        property bool bar: false
        property bool shimmer: false
        property string footer: ""
        spacing: 5
        // Equal shares whatever the contents: no column may claim more for its longer text.
        Layout.fillWidth: true
        Layout.preferredWidth: card.columnShare
        Layout.maximumWidth: card.columnShare
        Layout.minimumWidth: 0
        Layout.leftMargin: 8
        Layout.rightMargin: 8
        // Read as one element: "充电盒 80%", "累计 1234 根, 3.987 V".
        Accessible.role: Accessible.StaticText
        readonly property string spoken: label + " " + (known ? value + (unit === "%" ? "" : " ") + unit : "—")
        Accessible.name: Theme.spoken([spoken, footer])
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 4
            Icon { name: col.icon; size: 10.5; color: col.iconAccent ? card.skin.accent : Theme.textSecondary }
            Text {
                text: col.label
                font.pixelSize: Theme.caption2; font.weight: Font.Medium; color: Theme.textSecondary
            }
        }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: card.columnShare
            Layout.fillWidth: false  // a layout fills by default, pushing the unit away from its number
            spacing: 2
            // A long number shrinks to fit its column rather than lose a digit.
            Text {
                id: valueText
                objectName: "value_" + col.label
                text: col.known ? String(col.value) : "—"
                font.pixelSize: Theme.title3; font.weight: Font.DemiBold
                color: Theme.textPrimary
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 9
                horizontalAlignment: Text.AlignRight
                // Its natural width while that fits (a fitting text reports no width of its own).
                Layout.preferredWidth: Math.min(fullValue.advanceWidth + 1,
                    Math.max(0, card.columnShare - (unitText.visible ? unitText.implicitWidth + 2 : 0)))
                TextMetrics { id: fullValue; font: valueText.font; text: valueText.text }
            }
            Text {
                id: unitText
                visible: col.known
                text: col.unit
                font.pixelSize: Theme.caption2; font.weight: Font.Medium
                color: Theme.textSecondary
                Layout.alignment: Qt.AlignBaseline
            }
        }
        LevelBar {
            visible: col.bar && col.known
            Layout.fillWidth: true
            fraction: col.known ? col.value / 100 : 0
            shimmer: col.shimmer
            skin: card.skin
        }
        Text {
            visible: col.footer !== ""
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: card.columnShare
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 7
            text: col.footer
            font.pixelSize: 11; font.weight: Font.Medium
            color: Theme.textTertiary
        }
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.topMargin: 14; anchors.bottomMargin: 14; anchors.leftMargin: 6; anchors.rightMargin: 6
        spacing: 0
        Column {
            objectName: "chargerColumn"
            icon: card.tracker.chargerRising ? "bolt.badge.automatic.fill" : "bolt.fill"
            label: qsTr("充电盒"); value: card.device.chargerBattery; unit: "%"
            bar: true; shimmer: card.tracker.chargerRising
        }
        Divider { visible: card.device.hasHolder }
        Column {
            objectName: "holderColumn"
            visible: card.device.hasHolder
            icon: "battery.75percent"; label: qsTr("烟杆"); value: card.device.holderBattery; unit: "%"; bar: true
        }
        Divider {}
        Column {
            objectName: "usageColumn"
            icon: "waveform.path"; label: qsTr("累计"); value: card.device.puffCount; unit: qsTr("根"); iconAccent: false
            footer: card.device.voltageText(card.device.chargerVoltage)
        }
    }
}
