import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane

// The whole battery-health report over the lower half of the window; drag, tap outside, the
// handle or Escape close it. As wide as the dashboard's column at most, and scrolling when the
// window is too short for it.
Sheet {
    id: sheet
    required property DeviceValues device
    readonly property var skin: Theme.current
    readonly property var report: device.health
    readonly property color statusColor: Theme.statusColor(report.statusColor)
    objectName: "batterySheet"
    title: qsTr("电池健康监测")
    width: parent ? Math.min(parent.width, 520) : 400
    x: parent ? (parent.width - width) / 2 : 0
    height: parent ? Math.min(parent.height - 24, Math.max(parent.height * 0.5, content.implicitHeight + 56)) : 420
    // Dragged down, the sheet follows the pointer; let go past a quarter of its height (or with
    // a flick past 48 points) and it closes, otherwise it settles back.
    property real dragOffset: 0
    y: parent ? parent.height - height + dragOffset : 0
    onClosed: dragOffset = 0
    Behavior on dragOffset {
        enabled: !sheetDrag.active
        NumberAnimation { duration: 180; easing.type: Easing.OutCubic }
    }
    DragHandler {
        id: sheetDrag
        target: null
        xAxis.enabled: false
        onTranslationChanged: if (active) sheet.dragOffset = Math.max(0, translation.y)
        onActiveChanged: {
            if (active) return
            if (sheet.dragOffset > sheet.height / 4 || (sheet.dragOffset > 48 && centroid.velocity.y > 900))
                sheet.close()
            else
                sheet.dragOffset = 0
        }
    }
    padding: 0
    background: Rectangle { color: sheet.skin.backgroundBase; radius: 16 }
    enter: Transition {
        NumberAnimation {
            property: "y"; from: sheet.parent ? sheet.parent.height : 800
            duration: 220; easing.type: Easing.OutCubic
        }
    }

    component SheetTile: GlassCard {
        id: tile
        property string title
        property string value
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: tileColumn.implicitHeight + 24
        cornerRadius: 14
        Accessible.role: Accessible.StaticText
        Accessible.name: Theme.spoken([title, value])
        ColumnLayout {
            id: tileColumn
            anchors.fill: parent
            anchors.margins: 12
            spacing: 4
            Text {
                text: tile.title
                font.pixelSize: Theme.caption2; color: Theme.textSecondary
                wrapMode: Text.Wrap; Layout.fillWidth: true
            }
            Text {
                text: tile.value
                font.pixelSize: Theme.subheadline; font.weight: Font.DemiBold; color: Theme.textPrimary
                fontSizeMode: Text.HorizontalFit; minimumPixelSize: 10
                Layout.fillWidth: true
            }
        }
    }

    component Spoken: Text {
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    // The drag indicator, also a button that closes the sheet (for the keyboard: the sheet's
    // one control, so Tab stays here).
    PlainButton {
        id: handle
        objectName: "sheetHandle"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 0; width: 56; height: 18
        text: qsTr("关闭")
        focusRadius: 6
        focusOutset: 0
        onClicked: sheet.close()
        contentItem: Item {}
        background: Item {
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                y: 6; width: 36; height: 5; radius: 2.5
                color: Qt.rgba(1, 1, 1, 0.25)
            }
        }
    }
    onOpened: handle.forceActiveFocus(openedByKeyboard ? Qt.TabFocusReason : Qt.OtherFocusReason)

    Flickable {
        id: scroller
        objectName: "sheetScroller"
        anchors.fill: parent
        anchors.topMargin: 24
        contentHeight: content.implicitHeight + 20
        // Only a sheet taller than the window scrolls; otherwise a drag moves the sheet itself.
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Keys.onPressed: (event) => event.accepted = Keyboard.scroll(scroller, event)

    ColumnLayout {
        id: content
        x: 20
        width: scroller.width - 40
        spacing: 16
        RowLayout {
            spacing: 12
            ColumnLayout {
                spacing: 3
                Layout.fillWidth: true
                Text {
                    text: sheet.title
                    font.pixelSize: Theme.headline; font.weight: Font.DemiBold; color: Theme.textPrimary
                    wrapMode: Text.Wrap; Layout.fillWidth: true
                    Accessible.role: Accessible.Heading; Accessible.name: text
                }
                Spoken {
                    text: qsTr("基于 BLE 实时电芯电压与累计循环推算")
                    font.pixelSize: Theme.caption; color: Theme.textSecondary
                    wrapMode: Text.Wrap; Layout.fillWidth: true
                }
            }
            Text {
                objectName: "sheetPercent"
                text: sheet.report.estimatedPercent !== undefined ? sheet.report.estimatedPercent + "%" : "—"
                font.pixelSize: Theme.title2; font.bold: true
                color: sheet.statusColor
                Accessible.role: Accessible.StaticText
                Accessible.name: Theme.spoken([sheet.title, text, sheet.report.statusLabel])
            }
        }
        GlassCard {
            Layout.fillWidth: true
            implicitHeight: voltageColumn.implicitHeight + 28
            cornerRadius: 16
            ColumnLayout {
                id: voltageColumn
                anchors.fill: parent
                anchors.margins: 14
                spacing: 8
                // The value beside its title while both fit, under it otherwise.
                GridLayout {
                    id: voltageRow
                    readonly property bool oneLine: width >= voltageTitle.implicitWidth + 8 + voltageValue.implicitWidth
                    columns: oneLine ? 2 : 1
                    columnSpacing: 8; rowSpacing: 2
                    Layout.fillWidth: true
                    Accessible.role: Accessible.StaticText
                    Accessible.name: Theme.spoken([voltageTitle.text, voltageValue.text])
                    Text {
                        id: voltageTitle
                        text: qsTr("充电盒电芯电压")
                        font.pixelSize: Theme.caption; font.weight: Font.Medium; color: Theme.textSecondary
                        Layout.fillWidth: true
                    }
                    Text {
                        id: voltageValue
                        objectName: "sheetVoltage"
                        text: sheet.report.voltage !== undefined
                            ? Number(sheet.report.voltage).toFixed(3) + " V · " + sheet.report.voltageStatus
                            : qsTr("待读取")
                        font.pixelSize: Theme.caption; font.weight: Font.DemiBold
                        color: Theme.textPrimary
                        wrapMode: Text.Wrap
                        Layout.maximumWidth: voltageRow.width
                    }
                }
                Item {
                    id: voltageBar
                    Layout.fillWidth: true
                    implicitHeight: 12
                    Rectangle {
                        width: parent.width; height: 6; radius: 3
                        anchors.verticalCenter: parent.verticalCenter
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop { position: 0; color: Theme.alpha(Theme.statusCritical, 0.65) }
                            GradientStop { position: 0.5; color: Theme.alpha(Theme.statusWarning, 0.75) }
                            GradientStop { position: 1; color: Theme.alpha(Theme.statusGood, 0.85) }
                        }
                    }
                    Rectangle {
                        objectName: "voltageKnob"
                        visible: sheet.report.voltage !== undefined
                        width: 12; height: 12; radius: 6
                        color: "white"
                        x: visible ? sheet.device.voltageKnobOffset(sheet.report.voltage, voltageBar.width) : 0
                    }
                }
                RowLayout {
                    Text { text: qsTr("3.30 V 亏电"); font.pixelSize: 10; color: Theme.textTertiary }
                    Item { Layout.fillWidth: true }
                    Text { text: qsTr("3.80 V 标准"); font.pixelSize: 10; color: Theme.textTertiary }
                    Item { Layout.fillWidth: true }
                    Text { text: qsTr("4.20 V 满电"); font.pixelSize: 10; color: Theme.textTertiary }
                }
            }
        }
        RowLayout {
            spacing: 10
            Layout.fillWidth: true
            // Three fixed tiles: a Repeater over an array rebuilt on every change would destroy
            // tiles while the layout is arranging them (a crash on the next resize).
            SheetTile {
                objectName: "sheetCycles"
                title: qsTr("等效循环")
                value: sheet.report.equivalentCycles !== undefined
                    ? qsTr("约 %1 次").arg(sheet.report.equivalentCycles) : "—"
            }
            SheetTile {
                objectName: "sheetCharger"
                title: qsTr("充电盒电量")
                value: sheet.device.chargerBattery !== undefined ? sheet.device.chargerBattery + "%" : "—"
            }
            SheetTile {
                objectName: "sheetHolder"
                title: qsTr("烟杆电量")
                value: sheet.device.holderBattery !== undefined ? sheet.device.holderBattery + "%" : "—"
            }
        }
        GlassCard {
            Layout.fillWidth: true
            implicitHeight: tipRow.implicitHeight + 28
            cornerRadius: 16
            tint: sheet.skin.accent
            RowLayout {
                id: tipRow
                anchors.fill: parent
                anchors.margins: 14
                spacing: 10
                Icon {
                    name: "sparkles"; size: Theme.footnote; color: sheet.skin.accent
                    Layout.alignment: Qt.AlignTop; Layout.topMargin: 2
                }
                Spoken {
                    objectName: "sheetTip"
                    text: sheet.report.tip
                    font.pixelSize: Theme.footnote; color: Theme.textSecondary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
        }
    }
    }
}
