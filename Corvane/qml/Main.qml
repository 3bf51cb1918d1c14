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
        SettingsView { onClose: stack.pop() }
    }
    property alias stack: stack
}
