import QtQuick
import QtQuick.Controls
import QtTest
import Corvane

// The whole app in its own window, used as a person would: resized while connected, hidden and
// shown again, and handled at random for a while.
TestCase {
    id: testCase
    name: "AppWindow"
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
    function openApp() {
        harness.start("IQOS ILUMA i PRIME")
        const window = createTemporaryObject(appWindow, null, { width: 420, height: 760 })
        verify(window)
        tryVerify(() => window.visible && window.active !== undefined)
        tryVerify(() => dashboard(window).loaded)
        return window
    }
    function connect(window) {
        tryCompare(window.connection, "state", ConnectionView.Idle)
        harness.connectSimulated()
        tryVerify(() => window.connection.ready && !window.connection.busy, 5000)
    }
    function dashboard(window) { return find(window.contentItem, "dashboard") }

    // Resizing a connected window re-lays out the battery sheet in the overlay, open or not:
    // its tiles must be alive while the device keeps changing them.
    function test_resizingAConnectedWindowWhileTheDeviceChanges() {
        const window = openApp()
        connect(window)
        const view = dashboard(window)
        const shake = (count, step) => {
            for (let i = 0; i < count; ++i) {
                harness.chargeStep()
                window.width = 320 + (i * step) % 600
                window.height = 480 + (i * 53) % 500
                wait(5)
            }
        }
        shake(30, 37)
        view.batterySheet.open()
        tryCompare(view.batterySheet, "opened", true)
        shake(30, 71)
        compare(find(view.batterySheet.contentItem, "sheetCharger").value, window.device.chargerBattery + "%")
        view.batterySheet.close()
        tryCompare(view.batterySheet, "visible", false)
        shake(10, 13)
        verify(window.connection.ready)
    }

    // In a narrow window every device-information value stays inside its own column, and the
    // battery card's columns share the width equally.
    function test_narrowWindowKeepsValuesInTheirColumns() {
        const window = openApp()
        connect(window)
        window.width = 320
        const view = dashboard(window)
        const grid = find(view, "specGrid")
        tryVerify(() => grid.width > 0 && grid.width < 300)
        waitForRendering(window.contentItem)
        let checked = 0
        for (let i = 0; i < grid.children.length; ++i) {
            const spec = grid.children[i]
            if (!spec.visible) continue
            const value = find(spec, "specValue")
            verify(value.x + Math.min(value.width, value.implicitWidth) <= spec.width + 0.5, value.text)
            verify(spec.x + spec.width <= grid.width + 0.5)
            ++checked
        }
        compare(checked, 6)
        const charger = find(view, "chargerColumn"), holder = find(view, "holderColumn"),
            usage = find(view, "usageColumn")
        verify(Math.abs(charger.width - usage.width) <= 1 && Math.abs(holder.width - usage.width) <= 1,
            charger.width + " " + holder.width + " " + usage.width)
    }

    // The battery sheet closes when dragged down, and settles back after a short drag.
    function test_batterySheetClosesWhenDraggedDown() {
        const window = openApp()
        connect(window)
        const sheet = dashboard(window).batterySheet
        sheet.open()
        tryCompare(sheet, "opened", true)
        mouseDrag(sheet.contentItem, sheet.width / 2, 60, 0, 30)
        tryCompare(sheet, "dragOffset", 0)
        compare(sheet.visible, true)
        mouseDrag(sheet.contentItem, sheet.width / 2, 60, 0, sheet.height / 2)
        tryCompare(sheet, "visible", false)
    }

    // Every timed drawing runs while the window is shown and stops while it is hidden.
    function test_timedDrawingRunsOnlyWhileShown() {
        const window = openApp()
        connect(window)
        harness.chargeStep()
        const view = dashboard(window)
        const aura = find(view, "stageAura")
        const hero = find(view, "hero")
        const bar = find(find(view, "chargerColumn"), "levelBar")
        tryVerify(() => window.tracker.chargerRising, 3000)
        const moving = [[aura, "frame", a => JSON.stringify(a)], [hero, "f", f => f], [bar, "shimmerPhase", p => p]]
        const sample = () => moving.map(([item, prop, key]) => key(item[prop]))

        let before = sample()
        for (let i = 0; i < moving.length; ++i)
            tryVerify(() => sample()[i] !== before[i], 5000, moving[i][1] + " should move while the window is shown")
        verify(find(view, "hero").onScreen)

        window.hide()
        tryCompare(window, "visible", false)
        tryVerify(() => !aura.onScreen && !hero.onScreen)
        before = sample()
        // Standing still can only be seen over some time: a slow machine makes this wait see
        // fewer frames that should not come, never fail a right answer.
        wait(300)
        let after = sample()
        for (let i = 0; i < moving.length; ++i)
            compare(after[i], before[i], moving[i][1] + " should stand still while the window is hidden")
        verify(!aura.onScreen)

        window.show()
        tryCompare(window, "visible", true)
        before = sample()
        tryVerify(() => JSON.stringify(sample()) !== JSON.stringify(before), 5000)
    }

    // The screens open are told bottom first, follow the links and going back; a window made
    // again (after the tray) opens the same ones at once, passing over a name it does not know.
    function test_screenPathIsKeptForTheNextWindow() {
        const window = openApp()
        compare(window.screenPath(), [])
        window.openScreen("settings")
        window.stack.currentItem.openVibration()
        tryCompare(window.stack, "busy", false)
        compare(window.screenPath(), ["settings", "vibration"])
        window.back()
        tryCompare(window.stack, "busy", false)
        compare(window.screenPath(), ["settings"])
        window.stack.currentItem.openHistory()
        tryCompare(window.stack, "busy", false)
        const path = window.screenPath()
        compare(path, ["settings", "history"])

        const again = createTemporaryObject(appWindow, null, { width: 420, height: 760 })
        ignoreWarning(new RegExp("no screen is named nowhere"))
        again.restoreScreens(["settings", "nowhere", "history"])
        compare(again.stack.busy, false)  // at once, without the slide
        compare(again.screenPath(), path)
        compare(again.stack.currentItem.screenName, "history")
        compare(again.stack.currentItem.objectName, "historyView")  // its own name, for whoever looks for it
        again.back()
        tryCompare(again.stack, "busy", false)
        compare(again.stack.currentItem.screenName, "settings")
    }

    // A minute (or CORVANE_RANDOM_USE_MS) of clicks, drags, keys, resizes, screens and link
    // faults from a fixed seed; whatever happens, the app must still be there and consistent.
    function test_randomUseLeavesTheAppAlive() {
        const window = openApp()
        connect(window)
        let seed = harness.randomUseSeed()
        const random = () => {  // mulberry32: small, seedable, good enough to pick actions
            seed = (seed + 0x6D2B79F5) | 0
            let t = Math.imul(seed ^ (seed >>> 15), 1 | seed)
            t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t
            return ((t ^ (t >>> 14)) >>> 0) / 4294967296
        }
        const pick = n => Math.floor(random() * n)
        const keys = [Qt.Key_Escape, Qt.Key_Return, Qt.Key_Tab, Qt.Key_Space, Qt.Key_Down, Qt.Key_Up, Qt.Key_A,
            Qt.Key_0, Qt.Key_Backspace]
        const screens = ["settings", "vibration", "counters", "debug"]
        const deadline = Date.now() + harness.randomUseMs()
        let steps = 0
        console.log("random use: seed " + harness.randomUseSeed() + " (CORVANE_RANDOM_USE_SEED replays it)")
        while (Date.now() < deadline) {
            const w = window.width, h = window.height
            switch (pick(12)) {
            case 0: case 1: case 2: case 3:
                mouseClick(window.contentItem, pick(w), pick(h)); break
            case 4:
                mouseDrag(window.contentItem, pick(w), pick(h), pick(200) - 100, pick(400) - 200); break
            case 5:
                keyClick(keys[pick(keys.length)]); break
            case 6:
                window.width = 320 + pick(700); window.height = 480 + pick(600); break
            case 7:
                if (window.stack.depth < 4) window.openScreen(screens[pick(screens.length)]); else window.back(); break
            case 8:
                window.back(); break
            case 9:
                harness.chargeStep(); break
            case 10:
                if (pick(4) === 0) harness.dropLink(); break
            case 11:
                if (pick(3) === 0) { window.hide(); wait(20); window.show() } break
            }
            wait(pick(3) === 0 ? 30 : 2)  // a user's pace between actions: nothing is checked by time
            ++steps
        }
        verify(steps > 50)
        // Still alive and coherent: back to the dashboard, the link settles, the screen shows it.
        while (window.stack.depth > 1) window.back()
        for (let i = 0; i < 10; ++i) keyClick(Qt.Key_Escape)
        tryVerify(() => window.connection.ready || window.connection.state === ConnectionView.Idle ||
            window.connection.state === ConnectionView.Connecting ||
            window.connection.state === ConnectionView.Scanning, 10000)
        verify(find(dashboard(window), "statusText").text.length > 0)
    }

    // A popup's drawings survive what happens while it is closed: reopened after the window was
    // resized and the values changed, the battery sheet draws (Qt 6.4's software renderer used
    // to crash on its cards' outlines at the first frame after such a reopening).
    function test_batterySheetReopensAfterTheWindowChangedWhileClosed() {
        const window = openApp()
        connect(window)
        const sheet = harness.findObject(window, "batterySheet")
        for (let i = 0; i < 16; ++i) {
            sheet.open()
            tryCompare(sheet, "opened", true)
            waitForRendering(window.contentItem)
            sheet.close()
            tryCompare(sheet, "visible", false)
            window.width = i % 2 ? 420 : 330
            harness.setChargerLevel(40 + i, false)
            wait(20)
        }
        sheet.open()
        tryCompare(sheet, "opened", true)
        waitForRendering(window.contentItem)
        compare(findChild(sheet.contentItem, "sheetPercent").visible, true)
        sheet.close()
    }
}
