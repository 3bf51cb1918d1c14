import QtQuick
import QtQuick.Shapes
import Corvane

// Values over time as a line (the charger's level, the cell voltage), with spans shaded where
// the charger was charging. Like the bar chart, it takes the focus as one item: the arrows move
// along the samples, and the sample under the pointer or the focus is shown and spoken.
Item {
    id: chart
    property var points: []        // {time (ms), value, charging, chargingFrom (ms, where it began)}
    property real from: 0          // the time axis, ms
    property real to: 1
    property real low: 0           // the value axis
    property real high: 100
    property var skin: Theme.current
    property string title
    // How a value and a time are written; a chart declares its own to change them.
    function valueText(v) { return String(v) }
    function timeText(t) { return new Date(t).toLocaleString(Qt.locale(), "MM-dd HH:mm") }
    property string emptyText: qsTr("暂无数据")
    property int cursor: points.length - 1
    property int hoverIndex: -1
    readonly property int shown: hover.hovered && hoverIndex >= 0 ? hoverIndex : cursor

    function xOf(t) { return plot.width * (t - from) / Math.max(1, to - from) }
    function yOf(v) { return plot.height * (1 - (v - low) / Math.max(1e-9, high - low)) }
    function pointText(p) {
        return qsTr("%1：%2").arg(timeText(p.time)).arg(valueText(p.value)) + (p.charging ? qsTr("，充电中") : "")
    }

    implicitHeight: 150
    activeFocusOnTab: true
    Accessible.role: Accessible.Chart
    Accessible.name: points.length > 0 && cursor >= 0 ? title + qsTr("，") + pointText(points[cursor])
        : title + qsTr("，") + emptyText
    // The summary, then every point: the table behind the line.
    Accessible.description: points.length > 0
        ? qsTr("%1 个样本，最低 %2，最高 %3").arg(points.length)
                .arg(valueText(Math.min(...points.map(p => p.value))))
                .arg(valueText(Math.max(...points.map(p => p.value))))
            + qsTr("：") + points.map(pointText).join(qsTr("；"))
        : emptyText
    Keys.onLeftPressed: cursor = Math.max(0, cursor - 1)
    Keys.onRightPressed: cursor = Math.min(points.length - 1, cursor + 1)
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Home) { cursor = 0; event.accepted = true }
        else if (event.key === Qt.Key_End) { cursor = points.length - 1; event.accepted = true }
    }
    onPointsChanged: cursor = points.length - 1
    FocusRing { cornerRadius: 8 }

    Text {
        id: valueLine
        objectName: "lineValue"
        width: parent.width
        text: chart.shown >= 0 && chart.shown < chart.points.length ? chart.pointText(chart.points[chart.shown])
            : chart.emptyText
        font.pixelSize: Theme.caption; color: Theme.textSecondary
        horizontalAlignment: Text.AlignRight
        elide: Text.ElideLeft
    }
    Item {
        id: plot
        anchors.top: valueLine.bottom; anchors.topMargin: 6
        anchors.bottom: axis.top; anchors.bottomMargin: 4
        anchors.left: parent.left; anchors.right: parent.right
        // The value axis' labels stand to its left.
        anchors.leftMargin: Math.max(highLabel.implicitWidth, lowLabel.implicitWidth) + 6
        clip: true
        // The grid: the top, middle and bottom of the value axis.
        Repeater {
            model: 3
            delegate: Rectangle {
                required property int index
                width: plot.width; height: 1
                y: Math.round(index * (plot.height - 1) / 2)
                color: Theme.alpha(Theme.textTertiary, 0.18)
            }
        }
        // Charging spans: from where the rise began (or the point before) to each point reached
        // by charging.
        Repeater {
            model: chart.points
            delegate: Rectangle {
                required property var modelData
                required property int index
                readonly property real begins: index > 0
                    ? Math.max(chart.points[index - 1].time, modelData.chargingFrom || 0)
                    : (modelData.chargingFrom !== undefined ? modelData.chargingFrom : modelData.time)
                visible: modelData.charging && begins < modelData.time
                x: chart.xOf(begins)
                width: Math.max(1, chart.xOf(modelData.time) - x)
                height: plot.height
                color: Theme.alpha(chart.skin.accent, 0.14)
            }
        }
        LiveShape {
            anchors.fill: parent
            visible: chart.points.length > 1
            sourceComponent: Shape {
                ShapePath {
                    strokeColor: chart.skin.accentBright
                    strokeWidth: 2
                    fillColor: "transparent"
                    joinStyle: ShapePath.RoundJoin
                    PathPolyline { path: chart.points.map(p => Qt.point(chart.xOf(p.time), chart.yOf(p.value))) }
                }
            }
        }
        Rectangle {  // the sample shown
            visible: chart.shown >= 0 && chart.shown < chart.points.length
            width: 8; height: 8; radius: 4
            color: chart.skin.accentBright
            border.color: Theme.textPrimary; border.width: 1
            x: visible ? chart.xOf(chart.points[chart.shown].time) - 4 : 0
            y: visible ? chart.yOf(chart.points[chart.shown].value) - 4 : 0
        }
        HoverHandler {
            id: hover
            onPointChanged: {
                let best = -1, distance = Infinity
                for (let i = 0; i < chart.points.length; ++i) {
                    const d = Math.abs(chart.xOf(chart.points[i].time) - point.position.x)
                    if (d < distance) { distance = d; best = i }
                }
                chart.hoverIndex = best
            }
        }
    }
    // The value axis' ends, and the time axis' ends.
    Text {
        id: highLabel
        anchors.top: plot.top; anchors.left: parent.left
        text: chart.valueText(chart.high)
        font.pixelSize: Theme.caption2; color: Theme.textTertiary
    }
    Text {
        id: lowLabel
        anchors.bottom: plot.bottom; anchors.left: parent.left
        text: chart.valueText(chart.low)
        font.pixelSize: Theme.caption2; color: Theme.textTertiary
    }
    Item {
        id: axis
        anchors.bottom: parent.bottom
        width: parent.width; height: 14
        Text { x: plot.x; text: chart.timeText(chart.from); font.pixelSize: Theme.caption2; color: Theme.textTertiary }
        Text {
            anchors.right: parent.right
            text: qsTr("现在"); font.pixelSize: Theme.caption2; color: Theme.textTertiary
        }
    }
}
