pragma Singleton
import QtQuick

// What the keyboard does beyond Tab, Space and Enter: going back, scrolling a screen, and
// keeping the focused control in view.
QtObject {
    // Escape, Alt+Left, Backspace (unless typing in a field) and the Back key go back.
    function isBack(event, focusItem) {
        const typing = !!focusItem && focusItem.cursorPosition !== undefined
        return (event.key === Qt.Key_Escape
                && !(event.modifiers & (Qt.ShiftModifier | Qt.ControlModifier | Qt.AltModifier)))
            || (event.key === Qt.Key_Left && (event.modifiers & Qt.AltModifier))
            || (event.key === Qt.Key_Backspace && event.modifiers === Qt.NoModifier && !typing)
            || event.key === Qt.Key_Back
    }

    // Up and Down by a line, PageUp and PageDown by a screen, Home and End to either end.
    // Returns whether the key was one of them.
    function scroll(flickable, event) {
        if (event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier)) return false
        const top = flickable.originY
        const bottom = flickable.originY + Math.max(0, flickable.contentHeight - flickable.height)
        const line = 40, page = Math.max(line, flickable.height - line)
        let y = flickable.contentY
        switch (event.key) {
        case Qt.Key_Up: y -= line; break
        case Qt.Key_Down: y += line; break
        case Qt.Key_PageUp: y -= page; break
        case Qt.Key_PageDown: y += page; break
        // A list knows its ends better than its estimated height does.
        case Qt.Key_Home:
            if (flickable.positionViewAtBeginning) { flickable.positionViewAtBeginning(); return true }
            y = top; break
        case Qt.Key_End:
            if (flickable.positionViewAtEnd) { flickable.positionViewAtEnd(); return true }
            y = bottom; break
        default: return false
        }
        flickable.contentY = Math.max(top, Math.min(bottom, y))
        return true
    }

    // Gives the focus back to a control, ringed when the keyboard had it. A control that a closing
    // popup has already handed it back to keeps the popup's reason unless told again.
    function giveFocus(item, keyboard) {
        const reason = keyboard ? Qt.TabFocusReason : Qt.OtherFocusReason
        item.forceActiveFocus(reason)
        if (item.focusReason !== undefined) item.focusReason = reason
    }

    // Scrolls the view that holds a control which the keyboard just focused, just enough to show
    // it whole (with a little room). A control focused by the mouse is already where it is seen.
    function reveal(item) {
        if (!item || item.visualFocus === false) return
        for (let p = item.parent; p; p = p.parent) {
            const flickable = p.parent
            if (!flickable || flickable.contentItem !== p || flickable.contentY === undefined) continue
            const y = item.mapToItem(p, 0, 0).y
            const top = flickable.originY
            const bottom = flickable.originY + Math.max(0, flickable.contentHeight - flickable.height)
            if (y - 12 < flickable.contentY)
                flickable.contentY = Math.max(top, y - 12)
            else if (y + item.height + 12 > flickable.contentY + flickable.height)
                flickable.contentY = Math.min(bottom, y + item.height + 12 - flickable.height)
            return
        }
    }
}
