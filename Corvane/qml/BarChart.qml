import QtQuick
import Corvane

// Sticks per day as bars, today's in the bright accent. The chart takes the focus as one item:
// the arrows move along the days and the day under the pointer or the focus shows its value;
// a screen reader hears the whole table in its description and the focused day in its name.
Item {
    id: chart
    property var days: []   // {date, label, sticks (or undefined), today}
    property var skin: Theme.current
    property string title
    property int cursor: days.length - 1
    readonly property int shown: hover.hovered ? hoverIndex : cursor
    property int hoverIndex: -1
    readonly property real maxValue: Math.max(1, ...days.map(d => d.sticks === undefined ? 0 : d.sticks))
    readonly property real gap: days.length > 10 ? 2 : 6

    function dayText(d) {
        return d.sticks === undefined ? qsTr("%1：无记录").arg(d.date) : qsTr("%1：%2 根").arg(d.date).arg(d.sticks)
    }
    implicitHeight: 150
    activeFocusOnTab: true
    Accessible.role: Accessible.Chart
    Accessible.name: days.length > 0 && cursor >= 0 ? title + qsTr("，") + dayText(days[cursor]) : title
    Accessible.description: days.map(dayText).join(qsTr("；"))
    Keys.onLeftPressed: cursor = Math.max(0, cursor - 1)
    Keys.onRightPressed: cursor = Math.min(days.length - 1, cursor + 1)
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Home) { cursor = 0; event.accepted = true }
        else if (event.key === Qt.Key_End) { cursor = days.length - 1; event.accepted = true }
    }
    onDaysChanged: cursor = days.length - 1
    FocusRing { cornerRadius: 8 }

    // The value of the day shown, above the bars.
    Text {
        id: valueText
        objectName: "barValue"
        width: parent.width
        text: chart.shown >= 0 && chart.shown < chart.days.length ? chart.dayText(chart.days[chart.shown]) : ""
        font.pixelSize: Theme.caption; color: Theme.textSecondary
        horizontalAlignment: Text.AlignRight
        elide: Text.ElideLeft
    }
    Item {
        id: plot
        anchors.top: valueText.bottom; anchors.topMargin: 6
        anchors.bottom: labels.top; anchors.bottomMargin: 4
        width: parent.width
        readonly property real barWidth: chart.days.length > 0
            ? (width - chart.gap * (chart.days.length - 1)) / chart.days.length : 0
        Repeater {
            model: chart.days
            delegate: Rectangle {
                required property var modelData
                required property int index
                readonly property bool known: modelData.sticks !== undefined
                x: index * (plot.barWidth + chart.gap)
                width: plot.barWidth
                height: known ? Math.max(2, plot.height * modelData.sticks / chart.maxValue) : 2
                y: plot.height - height
                radius: Math.min(3, width / 2)
                color: !known ? Theme.alpha(Theme.textTertiary, 0.35)
                    : modelData.today ? chart.skin.accentBright
                    : Theme.alpha(chart.skin.accent, index === chart.shown ? 0.9 : 0.55)
            }
        }
        HoverHandler {
            id: hover
            onPointChanged: chart.hoverIndex = Math.max(0, Math.min(chart.days.length - 1,
                                Math.floor(point.position.x / (plot.barWidth + chart.gap))))
        }
    }
    // Dates under the bars: each for a week, every fifth (and today) for a month.
    Item {
        id: labels
        anchors.bottom: parent.bottom
        width: parent.width
        height: 14
        Repeater {
            model: chart.days
            delegate: Text {
                required property var modelData
                required property int index
                visible: chart.days.length <= 10 || index % 5 === (chart.days.length - 1) % 5
                x: Math.max(0, Math.min(labels.width - width,
                    index * (plot.barWidth + chart.gap) + (plot.barWidth - width) / 2))
                text: modelData.today ? qsTr("今天") : modelData.label
                font.pixelSize: Theme.caption2
                color: modelData.today ? chart.skin.accentBright : Theme.textTertiary
            }
        }
    }
}
