import QtQuick
import QtQuick.Controls
import Corvane

// The root: one window, a navigation stack with the dashboard at its root, always dark.
ApplicationWindow {
    id: window
    required property LinkBridge link
    width: 420
    height: 880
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
    }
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
