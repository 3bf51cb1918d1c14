import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane

// Time since the last stick, re-evaluated every 30 seconds, with the "记一次" button.
GlassCard {
    id: card
    required property TrackerView tracker
    readonly property var skin: Theme.current
    property string elapsed: tracker.timeAgo()
    cornerRadius: 18
    tint: skin.accent
    implicitWidth: 170
    implicitHeight: Math.max(82, content.implicitHeight + 24)

    // Timers and animations run only while this is drawn in a window that is shown. (Read on an
    // item: inside a Timer or Animation the attached Window is the object's own, always Hidden.)
    readonly property bool onScreen: visible && Window.visibility !== Window.Hidden &&
        Window.visibility !== Window.Minimized

    function update() { elapsed = tracker.timeAgo() }
    Connections { target: card.tracker; function onTrackerChanged() { card.update() } }
    Timer { interval: 30000; repeat: true; running: card.onScreen; onTriggered: card.update() }
    // Shown again after a while hidden or minimised: the clock stood still, say the time now.
    onOnScreenChanged: if (onScreen) update()

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 12
        spacing: 6
        RowLayout {
            spacing: 4
            Icon { name: "clock.arrow.circlepath"; size: 11; color: card.skin.accent }
            Text {
                id: trackerLabel
                text: qsTr("距上一根")
                font.pixelSize: Theme.caption2; font.weight: Font.Medium; color: Theme.textSecondary
            }
            Item { Layout.fillWidth: true }
            PlainButton {
                id: recordButton
                objectName: "recordStickButton"
                text: qsTr("记一次")
                focusRadius: height / 2
                onClicked: card.tracker.recordStick()
                implicitWidth: implicitContentWidth + 14
                implicitHeight: implicitContentHeight + 6
                background: Rectangle { radius: height / 2; color: Theme.alpha(card.skin.accent, 0.14) }
                contentItem: Text {
                    text: recordButton.text
                    font.pixelSize: 10; font.weight: Font.DemiBold
                    color: card.skin.accent
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
        Text {
            objectName: "elapsedText"
            text: card.elapsed
            font.pixelSize: Theme.subheadline; font.weight: Font.DemiBold
            color: Theme.textPrimary
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 9
            Layout.fillWidth: true
            Accessible.role: Accessible.StaticText
            Accessible.name: Theme.spoken([trackerLabel.text, text, hint.text])
        }
        Text {
            id: hint
            objectName: "trackerHint"
            text: card.tracker.lastPuffTimestamp > 0 ? qsTr("根数增加自动更新") : qsTr("点右上角或抽完自动记")
            font.pixelSize: 10
            color: Theme.textTertiary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }
}
