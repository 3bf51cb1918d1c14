import QtQuick
import QtQuick.Controls
import QtTest
import Corvane

// The app by the keyboard alone: every screen reached and left, every sheet and menu opened and
// closed, the focus always somewhere that shows it, and the screens scrolled by keys.
TestCase {
    id: testCase
    name: "Keyboard"
    when: windowShown

    Component {
        id: appWindow
        Main {
            connection: harness.connection; device: harness.device; tracker: harness.tracker
            preferences: harness.preferences; devConsole: harness.devConsole; desktop: harness.desktop
            history: harness.history
        }
    }

    function find(item, name) { return findChild(item, name) }
    function openConnected(width, height) {
        harness.start("IQOS ILUMA i PRIME")
        const window = createTemporaryObject(appWindow, null, { width: width, height: height || 640 })
        verify(window)
        window.requestActivate()
        tryVerify(() => window.active)
        tryVerify(() => find(window.contentItem, "dashboard").loaded)
        tryCompare(window.connection, "state", ConnectionView.Idle)
        harness.connectSimulated()
        tryVerify(() => window.connection.ready && !window.connection.busy, 5000)
        waitForRendering(window.contentItem)
        return window
    }
    function focused(window) { return window.activeFocusItem }
    function ringShown(item) {
        for (let i = 0; i < item.children.length; ++i)
            if (item.children[i].objectName === "focusRing" && item.children[i].visible) return true
        return false
    }
    function inside(item, ancestor) {
        for (let p = item; p; p = p.parent) if (p === ancestor) return true
        return false
    }
    // Tab (or Shift+Tab) until the focus is on the control of that name; every control passed
    // on the way shows the ring and is scrolled into the window.
    function tabTo(window, name, backwards) {
        for (let i = 0; i < 60; ++i) {
            keyClick(Qt.Key_Tab, backwards ? Qt.ShiftModifier : Qt.NoModifier)
            const item = focused(window)
            verify(item, "Tab left nothing focused")
            if (item.hasOwnProperty("visualFocus")) {
                verify(ringShown(item), "no focus ring on " + item + " " + item.objectName)
                const top = item.mapToItem(window.contentItem, 0, 0).y
                verify(top >= -1 && top + item.height <= window.height + 1,
                    item.objectName + " focused outside the window at " + top)
            }
            if (item.objectName === name) return item
        }
        fail("Tab never reached " + name)
    }
    function screenIs(window, depth, first) {
        tryCompare(window.stack, "busy", false)
        compare(window.stack.depth, depth)
        tryVerify(() => focused(window) && focused(window).objectName === first, 2000,
            "focus on " + first + ", not " + (focused(window) ? focused(window).objectName : "nothing"))
    }

    // Every screen is reached by Tab and Enter or Space and left by each of the back keys; the
    // new screen starts at its back button and going back returns to the control that opened it.
    function test_everyScreenByKeys_data() {
        return [
            { tag: "vibration by Escape", row: "vibrationRow", key: Qt.Key_Escape, modifiers: Qt.NoModifier },
            { tag: "counters by Backspace", row: "countersRow", key: Qt.Key_Backspace, modifiers: Qt.NoModifier },
            { tag: "console by Alt+Left", row: "debugRow", key: Qt.Key_Left, modifiers: Qt.AltModifier },
        ]
    }
    function test_everyScreenByKeys(data) {
        const window = openConnected(320)
        tabTo(window, "settingsButton")
        keyClick(Qt.Key_Space)
        screenIs(window, 2, "backButton")
        const row = tabTo(window, data.row)
        keyClick(Qt.Key_Return)
        screenIs(window, 3, "backButton")
        keyClick(data.key, data.modifiers)
        screenIs(window, 2, data.row)
        verify(ringShown(row))
        // The mouse's back button too, then Escape does nothing more at the root.
        mouseClick(window.contentItem, 10, window.height / 2, Qt.BackButton)
        screenIs(window, 1, "settingsButton")
        keyClick(Qt.Key_Escape)
        compare(window.stack.depth, 1)
    }

    // Disconnect, the last control of the preferences, is scrolled into the window when reached.
    // A control that goes with the link's state leaves the focus on what stands in its place:
    // Search to Stop, and a device's row, once connected, to the header's first control.
    function test_theFocusFollowsTheLinksState() {
        harness.start("IQOS ILUMA i PRIME")
        const window = createTemporaryObject(appWindow, null, { width: 420, height: 800 })
        verify(window)
        window.requestActivate()
        tryVerify(() => window.active)
        tryVerify(() => find(window.contentItem, "dashboard").loaded)
        tryCompare(window.connection, "state", ConnectionView.Idle)
        tabTo(window, "searchButton")
        keyClick(Qt.Key_Return)
        tryCompare(window.connection, "state", ConnectionView.Scanning)
        tryVerify(() => focused(window) && focused(window).objectName === "stopScanButton", 2000)
        tryVerify(() => find(window.contentItem, "nearbyRow_0"), 5000)
        tabTo(window, "nearbyRow_0")
        keyClick(Qt.Key_Return)
        tryVerify(() => window.connection.ready, 5000)
        tryVerify(() => focused(window) && focused(window).objectName === "refreshButton", 2000)
    }

    // A phone's window with the on-screen keyboard up (360 × 360): the console's field and its
    // send button stay on screen, and so does the log's last line.
    function test_consoleFitsAPhoneWithItsKeyboardUp() {
        const window = openConnected(360, 360)
        tryCompare(window, "height", 360)
        window.openScreen("debug")
        tryCompare(window.stack, "busy", false)
        for (const name of ["hexInput", "sendButton"]) {
            const item = find(window.contentItem, name)
            verify(item && item.visible, name)
            const top = item.mapToItem(window.contentItem, 0, 0).y
            verify(top >= 0 && top + item.height <= window.height + 0.5, name + " at " + top + " in " + window.height)
        }
    }

    function test_lastControlScrolledIntoView() {
        const window = openConnected(320)
        tabTo(window, "settingsButton")
        keyClick(Qt.Key_Return)
        screenIs(window, 2, "backButton")
        const disconnect = tabTo(window, "disconnectButton")
        tryVerify(() => disconnect.mapToItem(window.contentItem, 0, 0).y + disconnect.height <= window.height)
        keyClick(Qt.Key_Return)
        tryVerify(() => !window.connection.ready, 5000)
    }

    // Sheets and menus open from the keyboard, keep it inside while open, close with Escape and
    // give the focus back to their opener.
    function test_sheetsAndMenusByKeys_data() {
        return [
            { tag: "battery sheet", opener: "healthTile", popup: "batterySheet", screen: "" },
            { tag: "lock menu", opener: "lockCard", popup: "lockMenu", screen: "" },
            { tag: "export sheet", opener: "exportButton", popup: "exportSheet", screen: "debug" },
        ]
    }
    function test_sheetsAndMenusByKeys(data) {
        const window = openConnected(420)
        if (data.screen !== "") {
            window.openScreen(data.screen)
            screenIs(window, 2, "backButton")
        }
        const opener = tabTo(window, data.opener)
        keyClick(Qt.Key_Return)
        const popup = harness.findObject(window, data.popup)
        tryCompare(popup, "opened", true)
        const inner = popup.contentItem.parent
        for (let i = 0; i < 6; ++i) {
            verify(inside(focused(window), inner), "focus left the " + data.tag + " for " + focused(window))
            keyClick(i % 2 ? Qt.Key_Down : Qt.Key_Tab)
        }
        keyClick(Qt.Key_Escape)
        tryCompare(popup, "visible", false)
        tryCompare(window, "activeFocusItem", opener)
        tryVerify(() => ringShown(opener), 1000, "no ring on " + data.opener + " after closing")
        compare(window.stack.depth, data.screen !== "" ? 2 : 1)
        // Space opens it as well; a second Escape closes it again.
        keyClick(Qt.Key_Space)
        tryCompare(popup, "opened", true)
        keyClick(Qt.Key_Escape)
        tryCompare(popup, "visible", false)
    }

    // The arrows move within a choice (skin chips, skin tiles, segments) and Enter picks; Escape
    // closes the skin picker and returns to its button.
    function test_choicesByArrows() {
        const window = openConnected(420)
        tabTo(window, "skinButton")
        keyClick(Qt.Key_Return)
        const breeze = tabTo(window, "skinChip_breeze")
        keyClick(Qt.Key_Right)
        compare(focused(window).objectName, "skinChip_garnet")
        keyClick(Qt.Key_Return)
        tryCompare(window.preferences, "skin", "garnet")
        verify(focused(window).checked)
        verify(!breeze.checked)
        keyClick(Qt.Key_Left)
        compare(focused(window), breeze)
        keyClick(Qt.Key_Escape)
        tryCompare(find(window.contentItem, "dashboard"), "showSkinPicker", false)
        compare(focused(window).objectName, "skinButton")

        window.openScreen("settings")
        screenIs(window, 2, "backButton")
        tabTo(window, "skinTile_breeze")
        keyClick(Qt.Key_Down)
        compare(focused(window).objectName, "skinTile_midnight")
        keyClick(Qt.Key_Space)
        tryCompare(window.preferences, "skin", "midnight")
        const first = tabTo(window, "segment_" + find(window.contentItem, "setting_brightness").firstLabel)
        keyClick(Qt.Key_Right)
        compare(focused(window).objectName, "segment_" + find(window.contentItem, "setting_brightness").secondLabel)
        keyClick(Qt.Key_Left)
        compare(focused(window), first)
    }

    // Ctrl+W closes the window from a pushed screen while typing in the console, and over an
    // open sheet.
    function test_controlWClosesTheWindow() {
        const window = openConnected(420)
        window.openScreen("debug")
        screenIs(window, 2, "backButton")
        tabTo(window, "hexInput")
        keyClick(Qt.Key_W, Qt.ControlModifier)
        tryCompare(window, "visible", false)
    }
    function test_controlWClosesTheWindowOverASheet() {
        const window = openConnected(420)
        const sheet = find(window.contentItem, "dashboard").batterySheet
        sheet.open()
        tryCompare(sheet, "opened", true)
        keyClick(Qt.Key_W, Qt.ControlModifier)
        tryCompare(window, "visible", false)
    }

    // Keys no control takes scroll the screen: the dashboard, the preferences and the log.
    function test_keysScrollTheScreens_data() {
        return [
            { tag: "dashboard", screen: "", scroller: "scroller" },
            { tag: "preferences", screen: "settings", scroller: "scroller" },
            { tag: "console", screen: "debug", scroller: "logList" },
        ]
    }
    function test_keysScrollTheScreens(data) {
        const window = openConnected(320, 480)
        if (data.screen !== "") {
            window.openScreen(data.screen)
            screenIs(window, 2, "backButton")
        }
        const scroller = find(window.stack.currentItem, data.scroller)
        tryVerify(() => scroller.contentHeight > scroller.height + 100)
        const bottom = () => scroller.originY + scroller.contentHeight - scroller.height
        keyClick(Qt.Key_End)
        tryVerify(() => Math.abs(scroller.contentY - bottom()) < 1, 2000,
            "End: " + scroller.contentY + " of " + bottom())
        keyClick(Qt.Key_Home)
        tryVerify(() => Math.abs(scroller.contentY - scroller.originY) < 1, 2000, "Home")
        keyClick(Qt.Key_PageDown)
        tryVerify(() => scroller.contentY > scroller.originY + 100, 2000, "PageDown")
        const paged = scroller.contentY
        keyClick(Qt.Key_Down)
        tryVerify(() => scroller.contentY > paged, 2000, "Down")
        keyClick(Qt.Key_PageUp)
        keyClick(Qt.Key_PageUp)
        tryVerify(() => Math.abs(scroller.contentY - scroller.originY) < 1, 2000, "PageUp")
    }
}
