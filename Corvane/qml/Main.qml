import QtQuick
import QtQuick.Controls
import Corvane

// The root: one window, a navigation stack with the dashboard at its root, always dark.
ApplicationWindow {
    id: window
    required property LinkBridge link
    // The phone-like column, but never taller than the screen's free area (a 768-pixel screen
    // has about 700): the screens scroll.
    width: Math.min(420, Screen.desktopAvailableWidth > 0 ? Screen.desktopAvailableWidth : 420)
    height: Math.min(880, Screen.desktopAvailableHeight > 0 ? Screen.desktopAvailableHeight - 48 : 880)
    minimumWidth: 320
    minimumHeight: 480
    visible: true
    title: "Corvane"
    color: Theme.skin(link.skin).backgroundBase
    palette.highlight: Theme.skin(link.skin).accent
    palette.windowText: Theme.textPrimary
    palette.text: Theme.textPrimary
    palette.buttonText: Theme.textPrimary
    font.family: Theme.fontFamily

    StackView {
        id: stack
        anchors.fill: parent
        initialItem: DeviceView {
            link: window.link
            onOpenSettings: stack.push(settingsPage, { link: window.link })
        }
        // Going back from the keyboard (Escape, Alt+Left, Backspace when not typing) and with the
        // mouse's back button.
        focus: true
        Keys.onPressed: (event) => { if (stack.depth > 1 && Keyboard.isBack(event, window.activeFocusItem)) { event.accepted = true; window.back() } }
        TapHandler { acceptedButtons: Qt.BackButton; onTapped: window.back() }
    }
    // The focus follows the screens, and whatever the keyboard focuses is scrolled into view.
    StackFocus { stack: stack }
    onActiveFocusItemChanged: Keyboard.reveal(activeFocusItem)
    Component {
        id: settingsPage
        SettingsView {
            onClose: stack.pop()
            onOpenVibration: stack.push(vibrationPage, { link: window.link })
            onOpenCounters: stack.push(countersPage, { link: window.link })
            onOpenDebug: stack.push(debugPage, { link: window.link })
        }
    }
    Component { id: vibrationPage; VibrationSettingsView { onClose: stack.pop() } }
    Component { id: countersPage; RawCountersView { onClose: stack.pop() } }
    Component { id: debugPage; DebugView { onClose: stack.pop() } }
    property alias stack: stack

    // Opens a screen by name ("settings", "vibration", "counters", "debug"); used by the tour.
    function openScreen(name) {
        const pages = { settings: settingsPage, vibration: vibrationPage, counters: countersPage, debug: debugPage }
        stack.push(pages[name], { link: window.link })
    }
    function back() { if (stack.depth > 1) stack.pop() }
}
