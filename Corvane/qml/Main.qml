import QtQuick
import QtQuick.Controls
import Corvane

// The root: one window, a navigation stack with the dashboard at its root, always dark.
ApplicationWindow {
    id: window
    required property ConnectionView connection
    required property DeviceValues device
    required property TrackerView tracker
    required property ScreenPreferences preferences
    required property Console devConsole
    required property DesktopChoices desktop
    required property HistoryValues history
    // The phone-like column, but never taller than the screen's free area (a 768-pixel screen
    // has about 700): the screens scroll.
    width: Math.min(420, Screen.desktopAvailableWidth > 0 ? Screen.desktopAvailableWidth : 420)
    height: Math.min(880, Screen.desktopAvailableHeight > 0 ? Screen.desktopAvailableHeight - 48 : 880)
    minimumWidth: 320
    minimumHeight: 480
    visible: true
    title: "Corvane"
    color: Theme.current.backgroundBase
    palette.highlight: Theme.current.accent
    palette.windowText: Theme.textPrimary
    palette.text: Theme.textPrimary
    palette.buttonText: Theme.textPrimary
    font.family: Theme.fontFamily
    // Every screen's colours follow the skin through the theme.
    Binding { target: Theme; property: "skinName"; value: window.preferences.skin }

    StackView {
        id: stack
        anchors.fill: parent
        initialItem: DeviceView {
            connection: window.connection; device: window.device; tracker: window.tracker; preferences: window.preferences
            history: window.history
            onOpenSettings: stack.push(settingsPage)
            onOpenHistory: stack.push(historyPage)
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
    // The pushed screens, each with the view models it shows.
    Component {
        id: settingsPage
        SettingsView {
            connection: window.connection; device: window.device; preferences: window.preferences; desktop: window.desktop
            onClose: stack.pop()
            onOpenVibration: stack.push(vibrationPage)
            onOpenCounters: stack.push(countersPage)
            onOpenHistory: stack.push(historyPage)
            onOpenDebug: stack.push(debugPage)
        }
    }
    Component { id: historyPage; HistoryView { history: window.history; device: window.device; onClose: stack.pop() } }
    Component { id: vibrationPage; VibrationSettingsView { device: window.device; onClose: stack.pop() } }
    Component { id: countersPage; RawCountersView { connection: window.connection; device: window.device; onClose: stack.pop() } }
    Component {
        id: debugPage
        DebugView { connection: window.connection; preferences: window.preferences; devConsole: window.devConsole; onClose: stack.pop() }
    }
    property alias stack: stack

    // Opens a screen by name ("settings", "vibration", "counters", "debug", "history"); used by the tour.
    function openScreen(name) {
        const pages = { settings: settingsPage, vibration: vibrationPage, counters: countersPage, debug: debugPage, history: historyPage }
        if (pages[name] === undefined) console.warn("corvane: no screen is named", name)
        else stack.push(pages[name])
    }
    function back() { if (stack.depth > 1) stack.pop() }
}
