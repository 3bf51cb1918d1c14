import QtQuick
import QtQuick.Layouts
import Corvane

// A pushed screen: the skin's background, the bar with its title, back button and the screen's
// own buttons, and a column that scrolls (by keys too), centred and at most 520 points wide.
// The screen's items go into the column.
Item {
    id: page
    property string title
    // The name the window opened it by ("settings", "history", …).
    property string screenName
    property alias trailing: bar.trailing
    property alias spacing: column.spacing
    default property alias content: column.data
    readonly property var skin: Theme.current
    // A short notice over the screen's foot (a file saved, say), within the window whatever the
    // scroll, and told to screen readers; it goes after five seconds.
    property string notice: ""
    onNoticeChanged: if (notice !== "") noticeTimer.restart()
    signal close()
    // Keys no control took scroll the screen; the focused control is kept in view by the window.
    Keys.onPressed: (event) => event.accepted = Keyboard.scroll(scroller, event)

    Rectangle { anchors.fill: parent; color: page.skin.backgroundBase }
    NavBar { id: bar; width: parent.width; title: page.title; skin: page.skin; onBack: page.close() }

    Flickable {
        id: scroller
        objectName: "scroller"
        anchors.top: bar.bottom; anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: column.implicitHeight + 28
        clip: true
        ColumnLayout {
            id: column
            y: 14
            x: (parent.width - width) / 2
            width: Math.min(page.width - 36, 520)
        }
    }
    Timer { id: noticeTimer; interval: 5000; onTriggered: page.notice = "" }
    Rectangle {
        objectName: "notice"
        visible: page.notice !== ""
        anchors.bottom: parent.bottom; anchors.bottomMargin: 16
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 24, noticeText.implicitWidth + 24)
        height: noticeText.implicitHeight + 14
        radius: 10
        color: Qt.rgba(0.09, 0.106, 0.122, 0.96)
        border.width: 0.8; border.color: Qt.rgba(1, 1, 1, 0.1)
        Accessible.role: Accessible.AlertMessage
        Accessible.name: page.notice
        Text {
            id: noticeText
            anchors.centerIn: parent
            width: Math.min(implicitWidth, page.width - 48)
            text: page.notice
            font.pixelSize: Theme.caption
            color: Theme.textPrimary
            elide: Text.ElideMiddle
            Accessible.ignored: true
        }
    }
}
