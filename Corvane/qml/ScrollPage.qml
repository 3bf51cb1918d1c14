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
}
