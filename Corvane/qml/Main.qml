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
    minimumHeight: 360  // a phone with its on-screen keyboard up leaves about this much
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
            connection: window.connection; device: window.device; tracker: window.tracker
            preferences: window.preferences; history: window.history
            onOpenSettings: window.openScreen("settings")
            onOpenHistory: window.openScreen("history")
        }
        // Going back from the keyboard (Escape, Alt+Left, Backspace when not typing) and with the
        // mouse's back button.
        focus: true
        Keys.onPressed: (event) => {
            if (stack.depth > 1 && Keyboard.isBack(event, window.activeFocusItem)) {
                event.accepted = true
                window.back()
            }
        }
        TapHandler { acceptedButtons: Qt.BackButton; onTapped: window.back() }
    }
    // The desktop's own keys, whatever is open in the window: Ctrl+W closes it as its close button
    // does, Ctrl+Q ends the app.
    Shortcut { sequence: "Ctrl+W"; context: Qt.ApplicationShortcut; onActivated: window.close() }
    Shortcut { sequence: "Ctrl+Q"; context: Qt.ApplicationShortcut; onActivated: Qt.quit() }
    // The focus follows the screens, and whatever the keyboard focuses is scrolled into view.
    StackFocus { stack: stack }
    onActiveFocusItemChanged: Keyboard.reveal(activeFocusItem)
    // The pushed screens, each with the view models it shows and where its links lead. Each file
    // is loaded when its screen is first opened (or opened again after the tray), not with the
    // window.
    readonly property var screens: ({
        settings: {
            file: "SettingsView.qml",
            properties: () => ({ connection: connection, device: device, preferences: preferences, desktop: desktop }),
            links: { openVibration: "vibration", openCounters: "counters", openHistory: "history", openDebug: "debug" }
        },
        history: { file: "HistoryView.qml", properties: () => ({ history: history, device: device }) },
        vibration: { file: "VibrationSettingsView.qml", properties: () => ({ device: device }) },
        counters: { file: "RawCountersView.qml", properties: () => ({ connection: connection, device: device }) },
        debug: {
            file: "DebugView.qml",
            properties: () => ({ connection: connection, preferences: preferences, devConsole: devConsole })
        }
    })
    property alias stack: stack

    // Opens a screen by name ("settings", "vibration", "counters", "debug", "history").
    function openScreen(name) { pushScreen(name, StackView.PushTransition) }
    function pushScreen(name, operation) {
        const screen = screens[name]
        if (screen === undefined) {
            console.warn("corvane: no screen is named", name)
            return
        }
        const properties = Object.assign(screen.properties(), { screenName: name })
        const page = stack.push(Qt.resolvedUrl(screen.file), properties, operation)
        if (!page) return
        page.close.connect(back)
        for (const link in screen.links || {}) page[link].connect(() => openScreen(screen.links[link]))
    }
    function back() { if (stack.depth > 1) stack.pop() }
    // The screens open above the dashboard, bottom first. A window made again after the tray
    // opens the same ones, so it comes back where it was left.
    function screenPath() {
        const names = []
        for (let i = 1; i < stack.depth; ++i) names.push(stack.get(i, StackView.DontLoad).screenName)
        return names
    }
    function restoreScreens(names) {
        for (const name of names) pushScreen(name, StackView.Immediate)  // without the slide
    }
}
