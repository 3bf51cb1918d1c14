import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A titled choice of two segments; neither is highlighted while the value is unknown.
Item {
    id: row
    property string title
    property string subtitle
    property string firstLabel
    property string secondLabel
    property var firstSelected  // true: the first segment, false: the second, undefined: neither
    property var skin
    signal chosen(bool first)
    readonly property bool cardRow: true
    Layout.fillWidth: true
    implicitHeight: Math.max(texts.implicitHeight, track.implicitHeight) + 22
    ColumnLayout {
        id: texts
        anchors.left: parent.left; anchors.leftMargin: 15
        anchors.right: track.left; anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            text: row.title
            font.pixelSize: Theme.subheadline; font.weight: Font.Medium; color: Theme.textPrimary
            wrapMode: Text.Wrap; Layout.fillWidth: true
        }
        Text {
            visible: row.subtitle !== ""
            text: row.subtitle
            font.pixelSize: Theme.caption2; color: Theme.textSecondary
            wrapMode: Text.Wrap; Layout.fillWidth: true
        }
    }
    Rectangle {
        id: track
        anchors.right: parent.right; anchors.rightMargin: 15
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: segments.implicitWidth + 6
        implicitHeight: segments.implicitHeight + 6
        width: implicitWidth; height: implicitHeight
        radius: 10
        color: Theme.alpha(Theme.segmentTrack, 0.85)
        Row {
            id: segments
            anchors.centerIn: parent
            spacing: 3
            Repeater {
                id: segmentRepeater
                model: [row.firstLabel, row.secondLabel]
                delegate: ChoiceButton {
                    id: segment
                    required property int index
                    required property string modelData
                    readonly property bool highlighted: row.firstSelected !== undefined && row.firstSelected !== null
                                                        && (index === 0) === row.firstSelected
                    objectName: "segment_" + modelData
                    // One of two choices: a radio button, "selected" when it is the device's
                    // value, named with its row; Left and Right move between the two.
                    current: highlighted
                    text: modelData
                    Accessible.name: Theme.spoken([row.title, modelData])
                    Accessible.selectable: true
                    Accessible.selected: highlighted
                    Keys.onLeftPressed: segmentRepeater.itemAt(0).forceActiveFocus(Qt.TabFocusReason)
                    Keys.onRightPressed: segmentRepeater.itemAt(1).forceActiveFocus(Qt.TabFocusReason)
                    implicitWidth: implicitContentWidth + 24
                    implicitHeight: implicitContentHeight + 12
                    onClicked: row.chosen(index === 0)
                    background: Rectangle {
                        radius: 8
                        color: segment.highlighted ? Theme.alpha(row.skin.accent, 0.22) : "transparent"
                    }
                    contentItem: Text {
                        text: segment.modelData
                        font.pixelSize: Theme.caption; font.weight: Font.DemiBold
                        color: segment.highlighted ? row.skin.accentBright : Theme.textSecondary
                        horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter
                    }
                }
            }
        }
    }
}
