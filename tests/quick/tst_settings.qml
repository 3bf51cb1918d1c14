import QtQuick
import QtTest
import Corvane

TestCase {
    id: testCase
    name: "SettingsScreens"
    width: 420
    height: 1000
    visible: true
    when: windowShown

    Component {
        id: settings
        SettingsView {
            connection: harness.connection; device: harness.device
            preferences: harness.preferences; desktop: harness.desktop
        }
    }
    Component { id: vibration; VibrationSettingsView { device: harness.device } }
    Component { id: counters; RawCountersView { connection: harness.connection; device: harness.device } }
    Component {
        id: debug
        DebugView { connection: harness.connection; preferences: harness.preferences; devConsole: harness.devConsole }
    }

    function ready(deviceName) {
        const screens = harness.start(deviceName)
        tryCompare(screens.connection, "state", ConnectionView.Idle)
        harness.connectSimulated()
        tryVerify(() => screens.connection.ready && !screens.connection.busy, 5000)
        return screens
    }
    function open(component) {
        const page = createTemporaryObject(component, testCase, { width: 420, height: 1000 })
        verify(page)
        return page
    }
    function visibleRows(card, names) { return names.filter(n => findChild(card, n) && findChild(card, n).visible) }
    function visibleDividers(item) {
        let n = 0
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (child.objectName === "divider" && child.visible) ++n
            else n += visibleDividers(child)
        }
        return n
    }
    function lastLogLines(screens, n) {
        const lines = screens.devConsole.logText().split("\n")
        return lines.slice(-n).map(l => l.substring(16))  // drop "HH:mm:ss.SSS XX "
    }

    function test_experienceRowsPerModel_data() {
        const all = ["setting_brightness", "setting_flexbattery", "setting_flexpuff", "setting_pausemode",
            "setting_autostart", "setting_smartgesture"]
        return [
            { tag: "ILUMA ONE", name: "IQOS ILUMA ONE", rows: ["setting_brightness"], all: all },
            { tag: "ILUMA", name: "IQOS ILUMA", rows: ["setting_brightness", "setting_smartgesture"], all: all },
            { tag: "ILUMA PRIME", name: "IQOS ILUMA PRIME",
                rows: ["setting_brightness", "setting_smartgesture"], all: all },
            { tag: "ILUMA i ONE", name: "IQOS ILUMA i ONE",
                rows: ["setting_brightness", "setting_autostart", "setting_smartgesture"], all: all },
            { tag: "ILUMA i", name: "IQOS ILUMA i", rows: all, all: all },
            { tag: "ILUMA i PRIME", name: "IQOS ILUMA i PRIME", rows: all, all: all },
            { tag: "unknown", name: "IQOS 3 DUO", rows: all, all: all },
        ]
    }
    function test_experienceRowsPerModel(data) {
        const page = open(settings, ready(data.name))
        const card = findChild(page, "experienceCard")
        compare(visibleRows(card, data.all), data.rows)
        compare(visibleDividers(card), data.rows.length - 1)
        verify(findChild(page, "disconnectButton").visible)
        compare(findChild(page, "hintCard").visible, false)
    }

    // A model that offers everything (unknown) shows every setting the table puts on the screen,
    // each with the texts and value the table gives it.
    function test_everyTableSettingIsOnTheScreen() {
        const screens = ready("IQOS 3 DUO")
        const page = open(settings)
        const words = harness.screenSettingWords()
        verify(words.length >= 6)
        for (const word of words) {
            const row = findChild(page, "setting_" + word)
            verify(row && row.visible && row.item, word)
            verify(row.title !== "", word)
        }
        compare(findChild(page, "setting_lock"), null)  // the lock has a card of its own
        compare(findChild(page, "setting_flexbattery").item.firstSelected, !screens.device.flexBatteryEco)
    }

    function test_notReadyShowsTheHintAndOnlyTheReconnectSwitch() {
        const screens = harness.start("IQOS ILUMA i PRIME")
        tryCompare(screens.connection, "state", ConnectionView.Idle)
        const page = open(settings)
        verify(findChild(page, "hintCard").visible)
        compare(findChild(page, "experienceCard").visible, false)
        compare(findChild(page, "vibrationRow").visible, false)
        verify(findChild(page, "autoReconnectRow").visible)
        verify(findChild(page, "batteryNotificationsRow").visible)  // the app's own, not the device's
        compare(visibleDividers(findChild(page, "connectionCard")), 1)
        compare(findChild(page, "disconnectButton").visible, false)
        compare(findChild(findChild(page, "countersRow"), "rowStatus").text, "待读取")
    }

    function test_statusTextsAndSegmentsFollowTheLink() {
        const screens = ready("IQOS ILUMA PRIME")
        const page = open(settings)
        // The simulated PRIME starts with heating start, puff end and charge start on.
        compare(findChild(findChild(page, "vibrationRow"), "rowStatus").text, "已开 3 项")
        compare(findChild(findChild(page, "countersRow"), "rowStatus").text, "4 项")
        verify(findChild(page, "segment_高亮").Accessible.selected)
        mouseClick(findChild(page, "segment_柔光"))
        tryVerify(() => screens.device.brightnessHigh === false, 3000)
        verify(findChild(page, "segment_柔光").Accessible.selected)
    }

    function test_alertCountLeavesOutChargeStartWithoutAHolder() {
        const page = open(settings, ready("IQOS ILUMA ONE"))
        compare(findChild(findChild(page, "vibrationRow"), "rowStatus").text, "已开 2 项")
    }

    function test_switchesAreNeverOptimistic() {
        const screens = ready("IQOS ILUMA i PRIME")
        const page = open(settings)
        const toggle = findChild(findChild(page, "setting_pausemode"), "switch")
        compare(toggle.checked, false)
        harness.dropLink()
        tryCompare(screens.connection, "ready", false)
        screens.device.changeSetting("pausemode", true)  // what the switch asks for while the link is down
        tryVerify(() => lastLogLines(screens, 1)[0] === "Pause Mode: Not connected", 3000)
        compare(screens.device.pauseMode, undefined)
    }

    // Enter turns a switch as a click does (once, a switch's id hid its own toggle()).
    function test_enterTurnsASwitch() {
        const screens = ready("IQOS ILUMA i PRIME")
        const page = open(settings)
        const toggle = findChild(findChild(page, "setting_pausemode"), "switch")
        compare(toggle.checked, false)
        toggle.forceActiveFocus(Qt.TabFocusReason)
        for (const key of [Qt.Key_Return, Qt.Key_Enter]) {
            const before = screens.device.pauseMode
            keyClick(key)
            tryVerify(() => screens.device.pauseMode === !before, 3000, "after " + key)
            tryCompare(toggle, "checked", screens.device.pauseMode)
        }
    }

    function test_failedActionsAreLoggedWithTheirLabels_data() {
        return [
            { tag: "brightness", call: l => l.device.changeSetting("brightness", true),
                line: "brightness: Not connected" },
            { tag: "FlexBattery", call: l => l.device.changeSetting("flexbattery", true),
                line: "FlexBattery: Not connected" },
            { tag: "FlexPuff", call: l => l.device.changeSetting("flexpuff", true), line: "FlexPuff: Not connected" },
            { tag: "AutoStart", call: l => l.device.changeSetting("autostart", true),
                line: "AutoStart: Not connected" },
            { tag: "SmartGesture", call: l => l.device.changeSetting("smartgesture", true),
                line: "SmartGesture: Not connected" },
            { tag: "vibration", call: l => l.device.setAlert("puffEnd", true), line: "vibration: Not connected" },
            { tag: "lock", call: l => l.device.changeSetting("lock", true), line: "lock: Not connected" },
            { tag: "unlock", call: l => l.device.changeSetting("lock", false), line: "unlock: Not connected" },
        ]
    }
    function test_failedActionsAreLoggedWithTheirLabels(data) {
        const screens = harness.start("IQOS ILUMA i PRIME")
        tryCompare(screens.connection, "state", ConnectionView.Idle)
        data.call(screens)
        tryVerify(() => lastLogLines(screens, 1)[0] === data.line, 3000)
    }

    function test_vibrationSwitchesWriteWholeRecords() {
        const screens = ready("IQOS ILUMA PRIME")
        const page = open(vibration)
        compare(findChild(page, "vibrationHint").visible, false)
        verify(findChild(page, "alert_chargeStart").visible)
        compare(findChild(findChild(page, "alert_heatingStart"), "switch").checked, true)
        findChild(page, "alert_startingToUse").moved(true)
        tryVerify(() => screens.device.vibration.startingToUse === true, 3000)
        compare(screens.device.vibration.heatingStart, true)   // the rest of the record kept
        compare(screens.device.vibration.chargeStart, true)
        findChild(page, "alert_chargeStart").moved(false)
        tryVerify(() => screens.device.vibration.chargeStart === false, 3000)
        compare(screens.device.vibration.startingToUse, true)
    }

    function test_vibrationScreenPerModelAndWithoutSettings() {
        const screens = ready("IQOS ILUMA ONE")
        const page = open(vibration)
        compare(findChild(page, "alert_chargeStart").visible, false)
        compare(visibleDividers(findChild(page, "alertCard")), 3)
        harness.dropLink()
        tryVerify(() => screens.device.vibration === undefined)
        verify(findChild(page, "vibrationHint").visible)
        compare(findChild(findChild(page, "alert_heatingStart"), "switch").checked, false)
    }

    function test_rawCounters() {
        const screens = ready("IQOS ILUMA i PRIME")
        const page = open(counters)
        verify(findChild(page, "countersRefresh").visible)
        compare(findChild(page, "counterGrid").columns, 2)
        const first = findChild(page, "counterTile_0")
        compare(findChild(first, "tagText").text, "0x8E")
        compare(findChild(first, "tagLabel").text, "累计加热根数")
        compare(findChild(first, "valueText").text, "1234")
        compare(findChild(findChild(page, "counterTile_1"), "tagLabel").text, "疑似天数/周期")
        compare(findChild(findChild(page, "counterTile_3"), "tagLabel").text, "待实测确认")
        harness.dropLink()
        tryVerify(() => findChild(page, "notConnectedCard").visible)
        compare(findChild(page, "counterGrid").visible, false)
        compare(findChild(page, "countersRefresh").visible, false)
    }

    function test_consoleFollowsNewLinesButNotAtTheCap() {
        const screens = harness.start("IQOS ILUMA i PRIME")
        tryCompare(screens.connection, "state", ConnectionView.Idle)
        screens.devConsole.clearLog()
        for (let i = 0; i < 120; ++i) screens.devConsole.sendFrame("Z" + i)
        const page = open(debug)
        const list = findChild(page, "logList")
        compare(list.contentY, list.originY)          // opening does not scroll
        screens.devConsole.sendFrame("Z-new")
        tryVerify(() => list.atYEnd)                  // a new line does
        for (let i = 0; i < 500; ++i) screens.devConsole.sendFrame("Y" + i)
        tryVerify(() => list.count === 500 && list.seenCount === 500)  // the view has followed the new lines
        list.positionViewAtBeginning()
        const top = list.contentY
        screens.devConsole.sendFrame("Y-capped")                      // 500 lines stay 500: no scrolling
        wait(50)  // not scrolling is seen over some time: a slow machine only sees less of it
        compare(list.count, 500)
        compare(list.contentY, top)
    }

    Component { id: spy; SignalSpy {} }
    function spyOn(target, signalName) {
        return createTemporaryObject(spy, testCase, { target: target, signalName: signalName })
    }

    function test_aChangeIsSignalledOnlyForWhatItChanged() {
        const screens = ready("IQOS ILUMA i PRIME")
        const moved = spyOn(screens.device, "pauseModeChanged")
        const untouched = ["flexPuffChanged", "chargerBatteryChanged", "serialNumberChanged", "modelChanged",
            "vibrationChanged", "healthChanged"].map(n => spyOn(screens.device, n))
            .concat(["stateChanged", "statusChanged"].map(n => spyOn(screens.connection, n)))
        screens.device.changeSetting("pausemode", !screens.device.pauseMode)
        tryVerify(() => moved.count === 1 && !screens.connection.busy, 3000)
        compare(untouched.map(s => s.signalName + " " + s.count), untouched.map(s => s.signalName + " 0"))
        const health = spyOn(screens.device, "healthChanged")
        harness.chargeStep()                          // the charger's level feeds the health estimate
        tryVerify(() => health.count > 0, 3000)
    }

    function test_batteryAlertsOncePerDescentAndOnlyWhenWanted() {
        const screens = ready("IQOS ILUMA i PRIME")
        const alerts = spyOn(screens.tracker, "batteryAlert")
        for (const level of [40, 21, 20, 18, 15]) {
            harness.setChargerLevel(level, false)
            tryCompare(screens.device, "chargerBattery", level)
        }
        compare(alerts.count, 1)
        compare(alerts.signalArguments[0][0], "low")
        compare(alerts.signalArguments[0][2], "充电盒电量为 20%，请及时充电。")
        for (const level of [99, 100]) {
            harness.setChargerLevel(level, true)
            tryCompare(screens.device, "chargerBattery", level)
        }
        compare(alerts.count, 2)
        compare(alerts.signalArguments[1][0], "full")

        // Switched off on the settings screen: nothing more is raised.
        const page = open(settings)
        const row = findChild(page, "batteryNotificationsRow")
        verify(row && row.visible)
        mouseClick(findChild(row, "switch") || row)
        tryCompare(screens.desktop, "batteryNotifications", false)
        for (const level of [60, 10]) {
            harness.setChargerLevel(level, false)
            tryCompare(screens.device, "chargerBattery", level)
        }
        compare(alerts.count, 2)
    }

    function test_theLogModelFollowsAppendsTheCapAndClearing() {
        const screens = harness.start("IQOS ILUMA i PRIME")
        tryCompare(screens.connection, "state", ConnectionView.Idle)
        screens.devConsole.clearLog()
        const log = screens.devConsole.log
        const inserted = spyOn(log, "rowsInserted"), removed = spyOn(log, "rowsRemoved"),
            reset = spyOn(log, "modelReset")
        for (let i = 0; i < 501; ++i) screens.devConsole.sendFrame("Z" + i)
        compare(log.count, 500)
        compare(log.rowCount(), 500)
        compare(inserted.count, 501)                  // one "Bad hex" line each, inserted at the end
        compare(removed.count, 1)                     // the cap drops the oldest, not a reset
        const textRole = 257
        compare(log.data(log.index(0, 0), textRole), "Bad hex: Z1")
        compare(log.data(log.index(499, 0), textRole), "Bad hex: Z500")
        compare(reset.count, 0)
        screens.devConsole.clearLog()
        compare(log.count, 0)
        compare(reset.count, 1)
    }

    function test_consoleSendEnablingAndClearing() {
        const screens = ready("IQOS ILUMA i PRIME")
        const page = open(debug)
        const send = findChild(page, "sendButton")
        const list = findChild(page, "logList")
        compare(send.enabled, false)             // empty field
        page.hex = "   "
        compare(send.enabled, true)              // blanks count as text
        mouseClick(send)
        tryVerify(() => lastLogLines(screens, 1)[0] === "Bad hex:    ", 3000)
        page.hex = "00 C0 02 23 C3"
        mouseClick(send)
        tryVerify(() => screens.devConsole.logText().indexOf("RX 00 C0 86 23 64") >= 0, 3000)
        mouseClick(findChild(page, "clearButton"))
        compare(list.count, 0)
        screens.devConsole.sendFrame("0")
        tryCompare(list, "count", 1)
        harness.dropLink()
        tryCompare(screens.connection, "ready", false)
        compare(send.enabled, false)             // not ready
        mouseClick(findChild(page, "allDevicesToggle"))
        compare(screens.preferences.showAllDevices, true)
    }

    // The field upper-cases its text, not only how it looks: what is shown is what is sent.
    function test_hexFieldUppercasesTheTextItSends_data() {
        return [
            { tag: "not hex", typed: "zz 12", shown: "ZZ 12", logged: "Bad hex: ZZ 12" },
            { tag: "0x prefix", typed: "0x00", shown: "0X00", logged: "Bad hex: 0X00" },
            { tag: "lower case frame", typed: "00 c0 02 23 c3", shown: "00 C0 02 23 C3", logged: "TX 00 C0 02 23 C3" },
        ]
    }
    function test_hexFieldUppercasesTheTextItSends(data) {
        const screens = ready("IQOS ILUMA i PRIME")
        const page = open(debug)
        const input = findChild(page, "hexInput")
        mouseClick(input)
        for (const ch of data.typed) keyClick(ch)
        compare(input.text, data.shown)
        mouseClick(findChild(page, "sendButton"))
        tryVerify(() => screens.devConsole.logText().indexOf(data.logged) >= 0, 3000)
    }

    // Export: a typed name is written into the chosen folder, an existing file is replaced only
    // after asking, and what goes wrong is said on the sheet.
    function test_exportSavesAsksBeforeReplacingAndShowsErrors() {
        const screens = ready("IQOS ILUMA i PRIME")
        const page = open(debug)
        const sheet = findChild(page, "exportSheet")
        const field = name => findChild(sheet.contentItem, name)
        const folder = harness.scratchFolder()
        const startExport = name => {
            mouseClick(findChild(page, "exportButton"))
            tryCompare(sheet, "opened", true)
            verify(field("exportFolder").text.length > 0)          // starts in the documents folder
            verify(/^Corvane-log-\d{8}-\d{6}\.txt$/.test(field("exportName").text))
            field("exportFolder").text = folder
            field("exportName").text = name
        }

        startExport("console.txt")
        mouseClick(field("exportSave"))
        tryCompare(sheet, "visible", false)
        compare(harness.readFile(folder + "/console.txt"), screens.devConsole.logText())
        verify(findChild(page, "exportNotice").visible)

        harness.writeFile(folder + "/keep.txt", "mine")
        startExport("keep.txt")
        mouseClick(field("exportSave"))
        verify(field("exportQuestion").visible)                   // asked, nothing written yet
        compare(harness.readFile(folder + "/keep.txt"), "mine")
        compare(field("exportSave").text, "替换")
        mouseClick(field("exportSave"))
        tryCompare(sheet, "visible", false)
        compare(harness.readFile(folder + "/keep.txt"), screens.devConsole.logText())

        const errors = [[folder + "/missing", "a.txt", "文件夹不存在"], [folder, "a/b.txt", "文件名不能包含"],
            [folder, "  ", "请输入文件名"]]
        for (const [dir, name, text] of errors) {
            startExport(name)
            field("exportFolder").text = dir
            mouseClick(field("exportSave"))
            verify(field("exportError").visible, name)
            verify(field("exportError").text.indexOf(text) >= 0, field("exportError").text)
            compare(sheet.visible, true)
            mouseClick(field("exportCancel"))
            tryCompare(sheet, "visible", false)
        }
    }

    // The console's second export: what went over the air, as a capture Wireshark opens, with
    // the log's frames in it; the name follows the kind of file chosen.
    function test_exportAsACaptureForWireshark() {
        const screens = ready("IQOS ILUMA i PRIME")
        const page = open(debug)
        const sheet = findChild(page, "exportSheet")
        const field = name => findChild(sheet.contentItem, name)
        mouseClick(findChild(page, "exportButton"))
        tryCompare(sheet, "opened", true)
        verify(field("exportFormat0").checked)
        mouseClick(field("exportFormat1"))
        verify(field("exportFormat1").checked && !field("exportFormat0").checked)
        verify(/^Corvane-log-\d{8}-\d{6}\.btsnoop$/.test(field("exportName").text), field("exportName").text)
        field("exportFolder").text = harness.scratchFolder()
        field("exportName").text = "session.btsnoop"
        mouseClick(field("exportSave"))
        tryCompare(sheet, "visible", false)
        const frames = harness.capturedFrames(harness.scratchFolder() + "/session.btsnoop")
        verify(frames.length > 20, frames.join("\n"))
        // The log says the same frames, in the same order.
        const logged = screens.devConsole.logText().split("\n")
            .map(line => line.split(" ").slice(1).join(" "))
            .filter(line => line.startsWith("TX ") || (line.startsWith("RX ") && !line.startsWith("RX battery")))
        compare(frames, logged)
        // Opened again, the sheet starts with the text.
        mouseClick(findChild(page, "exportButton"))
        tryCompare(sheet, "opened", true)
        verify(field("exportFormat0").checked)
        verify(field("exportName").text.endsWith(".txt"))
        mouseClick(field("exportCancel"))
        tryCompare(sheet, "visible", false)
    }
}
