import QtQuick
import QtQuick.Controls

// A modal sheet over the window: a dialog named by its title for screen readers (the sheet
// draws its own heading), the keyboard kept inside while it is open, Escape closes it, and the
// focus goes back to the control that opened it.
Dialog {
    id: sheet
    parent: Overlay.overlay
    modal: true
    focus: true
    header: null
    footer: null
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    property Item opener: null
    property bool openedByKeyboard: false
    onAboutToShow: {
        const window = parent ? parent.Window.window : null
        opener = window ? window.activeFocusItem : null
        openedByKeyboard = !!opener && opener.visualFocus === true
    }
    // After the popup's own hand-back (which would mark it as a popup's, with no ring).
    // Qt 6.4's qmllint reads Qt.callLater as a property that may not be a function.
    onClosed: Qt.callLater(() => {  // qmllint disable type
        if (opener) Keyboard.giveFocus(opener, openedByKeyboard)
        opener = null
    })
}
