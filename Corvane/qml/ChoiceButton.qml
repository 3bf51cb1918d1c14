import QtQuick
import QtQuick.Controls

// One choice among several the screen draws itself (a skin, a segment): a radio button to
// screen readers, checked while it is the current value. The value decides, never the click:
// a press asks for the change, and the check follows the value again.
RadioButton {
    id: choice
    property bool current: false
    property alias focusRadius: ring.cornerRadius
    property alias focusOutset: ring.outset
    checked: current
    autoExclusive: false
    focusPolicy: Qt.StrongFocus
    padding: 0
    spacing: 0
    indicator: null
    Accessible.name: text
    onClicked: checked = Qt.binding(() => choice.current)
    // What Space does (the Basic style presses on Space only); Qt 6.4 has no click().
    function activate() {
        toggled()
        clicked()
    }
    Keys.onReturnPressed: activate()
    Keys.onEnterPressed: activate()
    // Assistive tools (a screen reader's activate, switch access, voice control) press as a click does.
    Accessible.onPressAction: if (enabled) activate()
    Accessible.onToggleAction: if (enabled) activate()
    FocusRing { id: ring }
}
