import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane

// The device's days: sticks per day (a week or a month), the charger's level (a day or a week,
// charging shaded), and the cell voltage over a month beside the battery-health estimate.
// Everything is read from the history again whenever a sample is stored.
ScrollPage {
    id: page
    required property HistoryValues history
    required property DeviceValues device
    objectName: "historyView"
    title: qsTr("历史记录")
    trailing: [
        RoundButton36 {
            objectName: "historyExport"
            symbol: "square.and.arrow.up"; iconSize: 14; accent: page.skin.accent
            Accessible.name: qsTr("导出 CSV")
            onClicked: exportSheet.open()
        }
    ]
    spacing: 14

    property bool monthOfSticks: false
    property bool weekOfLevels: false
    // Read again with each sample stored (the revision is what the bindings depend on).
    readonly property int revision: history.revision
    readonly property var days: revision >= 0 ? history.dailySticks(monthOfSticks ? 30 : 7) : []
    readonly property var levels: revision >= 0 ? history.chargerLevels(weekOfLevels ? 24 * 7 : 24) : []
    readonly property var volts: revision >= 0 ? history.voltages(30) : []
    readonly property real now: history.now

    component Heading: Text {
        font.pixelSize: Theme.caption; font.weight: Font.DemiBold
        color: Theme.textSecondary
        Accessible.role: Accessible.Heading
        Accessible.name: text
        Layout.leftMargin: 6
        Layout.bottomMargin: -8
    }
    component ChartCard: GlassCard {
        default property alias items: column.data
        Layout.fillWidth: true
        cornerRadius: 18
        implicitHeight: column.implicitHeight + 28
        ColumnLayout {
            id: column
            anchors.fill: parent; anchors.margins: 14
            spacing: 10
        }
    }
    component Choice: SegmentRow {
        Layout.leftMargin: -15; Layout.rightMargin: -15
        skin: page.skin
    }

    Heading { text: qsTr("每日用量") }
    ChartCard {
        objectName: "sticksCard"
        Text {
            objectName: "sticksAverage"
            Layout.fillWidth: true
            // The range the chart below shows.
            readonly property var average: {
                page.history.weekAverage  // read so that the text follows the history's changes
                return page.history.averageSticks(page.monthOfSticks ? 30 : 7)
            }
            text: average === undefined ? (page.monthOfSticks ? qsTr("近 30 天尚无记录") : qsTr("本周尚无记录"))
                : (page.monthOfSticks ? qsTr("近 30 天平均 %1 根/天") : qsTr("近 7 天平均 %1 根/天"))
                    .arg(Number(average).toFixed(1))
            font.pixelSize: Theme.subheadline; font.weight: Font.Medium; color: Theme.textPrimary
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText; Accessible.name: text
        }
        Choice {
            objectName: "sticksRange"
            title: qsTr("显示范围")
            firstLabel: qsTr("7 天"); secondLabel: qsTr("30 天")
            firstSelected: !page.monthOfSticks
            onChosen: (first) => page.monthOfSticks = !first
        }
        BarChart {
            objectName: "sticksChart"
            Layout.fillWidth: true
            title: page.monthOfSticks ? qsTr("近 30 天每日用量") : qsTr("近 7 天每日用量")
            days: page.days
        }
    }

    Heading { text: qsTr("充电盒电量") }
    ChartCard {
        objectName: "levelCard"
        Choice {
            objectName: "levelRange"
            title: qsTr("显示范围")
            subtitle: qsTr("阴影为充电中")
            firstLabel: qsTr("24 小时"); secondLabel: qsTr("7 天")
            firstSelected: !page.weekOfLevels
            onChosen: (first) => page.weekOfLevels = !first
        }
        LineChart {
            objectName: "levelChart"
            Layout.fillWidth: true
            title: page.weekOfLevels ? qsTr("近 7 天充电盒电量") : qsTr("近 24 小时充电盒电量")
            points: page.levels.map(p => ({
                time: p.time, value: p.level, charging: p.charging, chargingFrom: p.chargingFrom
            }))
            from: page.now - (page.weekOfLevels ? 7 * 24 : 24) * 3600 * 1000
            to: page.now
            low: 0; high: 100
            function valueText(v) { return Math.round(v) + "%" }
        }
    }

    Heading { text: qsTr("电芯电压与健康") }
    ChartCard {
        objectName: "voltageCard"
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Text {
                Layout.fillWidth: true
                text: qsTr("近 30 天电芯电压")
                font.pixelSize: Theme.subheadline; font.weight: Font.Medium; color: Theme.textPrimary
                wrapMode: Text.Wrap
            }
            Text {
                objectName: "healthEstimate"
                readonly property var health: page.device.health
                text: health.estimatedPercent === undefined ? qsTr("健康度待读取")
                    : qsTr("健康度 %1% · %2").arg(health.estimatedPercent).arg(health.statusLabel)
                font.pixelSize: Theme.caption; font.weight: Font.DemiBold
                color: Theme.statusColor(health.statusColor)
                Accessible.role: Accessible.StaticText; Accessible.name: text
            }
        }
        LineChart {
            objectName: "voltageChart"
            Layout.fillWidth: true
            title: qsTr("近 30 天电芯电压")
            points: page.volts.map(p => ({ time: p.time, value: p.voltage, charging: false }))
            from: page.now - 30 * 24 * 3600 * 1000
            to: page.now
            low: 3.3; high: 4.3
            function valueText(v) { return Number(v).toFixed(3) + " V" }
            function timeText(t) { return new Date(t).toLocaleString(Qt.locale(), "MM-dd") }
        }
    }

    ExportSheet {
        id: exportSheet
        exporter: page.history
        skin: page.skin
        title: qsTr("导出历史记录")
        hint: qsTr("所有样本保存为 CSV 表格（与 corvanectl history --csv 相同）。")
        onSaved: (path) => page.notice = qsTr("已保存到 %1").arg(path)
    }
}
