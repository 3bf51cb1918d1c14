import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane

// The history on the dashboard: today's sticks and the week's daily average; a tap opens the
// history screen.
PlainButton {
    id: card
    required property HistoryValues history
    signal open()
    readonly property var skin: Theme.current
    readonly property var today: history.todaySticks
    readonly property var average: history.weekAverage
    objectName: "historyCard"
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    padding: 12
    onClicked: open()
    focusRadius: 18
    // What the card shows, read as one.
    readonly property string heading: qsTr("历史记录")
    readonly property string todayLine: today === undefined ? qsTr("今天尚无记录") : qsTr("今天 %1 根").arg(today)
    readonly property string averageLine: average === undefined ? qsTr("每日用量、电量与电压趋势")
        : qsTr("近 7 天平均 %1 根/天").arg(Number(average).toFixed(1))
    Accessible.name: Theme.spoken([heading, todayLine, averageLine])
    background: GlassCard { cornerRadius: 18; tint: card.skin.accent }
    contentItem: RowLayout {
        spacing: 10
        ColumnLayout {
            spacing: 4
            Layout.fillWidth: true
            RowLayout {
                spacing: 4
                Icon { name: "chart.bar.fill"; size: 11; color: card.skin.accent }
                Text {
                    text: card.heading
                    font.pixelSize: Theme.caption2; font.weight: Font.Medium; color: Theme.textSecondary
                }
            }
            Text {
                objectName: "historyToday"
                text: card.todayLine
                font.pixelSize: Theme.subheadline; font.weight: Font.DemiBold; color: Theme.textPrimary
                wrapMode: Text.Wrap; Layout.fillWidth: true
            }
            Text {
                objectName: "historyAverage"
                text: card.averageLine
                font.pixelSize: 10; color: Theme.textTertiary
                wrapMode: Text.Wrap; Layout.fillWidth: true
            }
        }
        Icon { name: "chevron.right"; size: 9.5; color: Theme.textTertiary }
    }
}
