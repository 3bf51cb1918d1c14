import QtQuick
import QtQuick.Layouts

// An icon tile and a title with its subtitle, as in the lock and find-device cards.
RowLayout {
    id: body
    property string icon
    property string title
    property string subtitle
    property bool highlighted: false
    property var skin
    spacing: 10
    Rectangle {
        width: 36; height: 36; radius: 11
        color: body.highlighted ? body.skin.accent : Theme.alpha(body.skin.accent, 0.12)
        border.width: body.highlighted ? 0 : 0.8
        border.color: Theme.alpha(body.skin.accent, 0.2)
        Icon {
            anchors.centerIn: parent
            name: body.icon; size: 15
            color: body.highlighted ? Qt.rgba(0.03, 0.08, 0.09, 1) : body.skin.accent
        }
    }
    // Narrow, the words wrap rather than run out of the card.
    ColumnLayout {
        spacing: 2
        Layout.fillWidth: true
        Text {
            objectName: "actionTitle"
            text: body.title
            font.pixelSize: Theme.subheadline
            font.weight: Font.DemiBold
            color: Theme.textPrimary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Text {
            objectName: "actionSubtitle"
            text: body.subtitle
            font.pixelSize: Theme.caption2
            color: body.highlighted ? body.skin.accent : Theme.textSecondary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }
}
