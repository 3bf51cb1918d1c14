import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T

// The keyboard focus across the stack of screens: a pushed screen starts at its first control
// (its back button); going back returns the focus to the control that opened the screen. Shown
// as keyboard focus (the ring) only when the keyboard had it before.
QtObject {
    id: follower
    required property StackView stack
    property var openers: []    // one per pushed screen: {item, keyboard}
    property int depth: 1

    function focusFirst(page, keyboard) {
        if (!page) return
        const first = page.nextItemInFocusChain(true)
        for (let p = first; p; p = p.parent)
            if (p === page) { first.forceActiveFocus(keyboard ? Qt.TabFocusReason : Qt.OtherFocusReason); return }
    }

    // Placed once the push or pop has finished moving the screens: the transition's end hands
    // the focus around itself and would take it back from a control focused earlier.
    property var pending: null
    function settle() {
        if (!pending || stack.busy) return
        const place = pending
        pending = null
        place()
    }

    // The control that last had the focus on a screen at rest, and whether the keyboard gave it.
    property var lastControl: ({ item: null, keyboard: false })
    readonly property Connections focusWatch: Connections {
        target: follower.stack.Window.window
        function onActiveFocusItemChanged() {
            const item = follower.stack.Window.activeFocusItem as T.Control
            if (item && !follower.stack.busy)
                follower.lastControl = { item: item, keyboard: item.visualFocus }
        }
    }

    readonly property Connections watch: Connections {
        target: follower.stack
        // Qt 6.4's qmllint reads Qt.callLater as a property that may not be a function.
        function onBusyChanged() { Qt.callLater(follower.settle) }  // qmllint disable type
        function onCurrentItemChanged() {
            const stack = follower.stack
            const page = stack.currentItem
            if (stack.depth > follower.depth) {
                // The new screen has already taken the focus: the opener is the control before it.
                follower.openers.push(follower.lastControl)
                const keyboard = follower.lastControl.keyboard
                follower.pending = () => follower.focusFirst(page, keyboard)
            } else if (stack.depth < follower.depth) {
                let opener = null
                while (follower.openers.length >= Math.max(1, stack.depth)) opener = follower.openers.pop()
                follower.pending = () => {
                    if (opener && opener.item && opener.item.visible && opener.item.enabled)
                        opener.item.forceActiveFocus(opener.keyboard ? Qt.TabFocusReason : Qt.OtherFocusReason)
                    else if (page)
                        page.forceActiveFocus(Qt.OtherFocusReason)
                }
            }
            follower.depth = stack.depth
            Qt.callLater(follower.settle)
        }
    }
}
