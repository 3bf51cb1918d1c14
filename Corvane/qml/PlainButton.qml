import QtQuick
import QtQuick.Controls

// A button the screen draws itself. Reached by Tab, pressed by Space or Enter, named for screen
// readers by its text unless it says otherwise, and ringed in the accent while the keyboard has
// put the focus on it.
AbstractButton {
    id: button
    property alias focusRadius: ring.cornerRadius
    property alias focusOutset: ring.outset
    focusPolicy: Qt.StrongFocus
    activeFocusOnTab: true
    Accessible.name: text
    // What Space does (the Basic style presses on Space only); Qt 6.4 has no click().
    function activate() {
        if (checkable) { toggle(); toggled() }
        clicked()
    }
    Keys.onReturnPressed: activate()
    Keys.onEnterPressed: activate()
    // Assistive tools (a screen reader's activate, switch access, voice control) press as a click does.
    Accessible.onPressAction: if (enabled) activate()
    Accessible.onToggleAction: if (enabled) activate()
    FocusRing { id: ring }
}
