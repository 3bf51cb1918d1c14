import QtQuick
import QtTest
import Corvane

TestCase {
    id: testCase
    name: "Dashboard"
    width: 420
    height: 900
    visible: true
    when: windowShown

    Component {
        id: dashboard
        DeviceView {
            connection: harness.connection; device: harness.device; tracker: harness.tracker
            preferences: harness.preferences; history: harness.history
        }
    }

    function find(item, name) { return findChild(item, name) }
    function makeView(deviceName, radioOn) {
        harness.start(deviceName, radioOn === undefined ? true : radioOn)
        const view = createTemporaryObject(dashboard, testCase, { width: 420, height: 900 })
        verify(view)
        tryVerify(() => view.loaded)  // the dashboard's content comes after the first frame
        return view
    }
    function makeReady(deviceName) {
        const view = makeView(deviceName)
        tryCompare(view.connection, "state", ConnectionView.Idle)
        harness.connectSimulated()
        tryVerify(() => view.connection.ready && !view.connection.busy, 5000)
        return view
    }

    function test_notReadyStates_data() {
        return [
            { tag: "radio off", radioOn: false, state: ConnectionView.BluetoothOff, status: "蓝牙未开启",
                search: true, searchEnabled: false, stop: false },
            { tag: "idle", radioOn: true, state: ConnectionView.Idle, status: "未连接",
                search: true, searchEnabled: true, stop: false },
        ]
    }
    function test_notReadyStates(data) {
        const view = makeView("IQOS ILUMA i PRIME", data.radioOn)
        tryCompare(view.connection, "state", data.state)
        compare(find(view, "statusText").text, data.status)
        compare(find(view, "searchButton").visible, data.search)
        compare(find(view, "searchButton").enabled, data.searchEnabled)
        compare(find(view, "stopScanButton").visible, data.stop)
        compare(find(view, "refreshButton").visible, false)
        // The ready cards are not even made before the device has been ready.
        compare(find(view, "chargerColumn"), null)
        compare(find(view, "readyCards").visible, false)
        compare(find(view, "forgetButton").visible, false)
        compare(find(view, "devicePicture").visible, true)
    }

    function test_scanListsDevicesAndARowConnects() {
        const view = makeView("IQOS ILUMA i PRIME")
        tryCompare(view.connection, "state", ConnectionView.Idle)
        mouseClick(find(view, "searchButton"))
        compare(view.connection.state, ConnectionView.Scanning)
        verify(find(view, "stopScanButton").visible)
        tryVerify(() => find(view, "nearbyRow_0") !== null, 3000)
        compare(find(view, "statusText").text, "搜索附近设备")
        // A new row is placed by its layout at the next polish: click where it is drawn.
        waitForRendering(view)
        mouseClick(find(view, "nearbyRow_0"))
        tryVerify(() => view.connection.ready, 3000)
        verify(find(view, "chargerColumn").visible)
        verify(find(view, "forgetButton") === null || !find(view, "forgetButton").visible)
    }

    function test_connectingShowsCancelWhichKeepsTheSavedDevice() {
        const view = makeReady("IQOS ILUMA i PRIME")
        harness.holdConnectionPending()
        harness.dropLink()
        tryCompare(view.connection, "state", ConnectionView.Connecting)
        verify(find(view, "connectingRow").visible)
        verify(find(view, "forgetButton").visible)
        // The spinner turns while the connection is pending.
        const spinner = find(view, "connectingSpinner")
        verify(spinner.visible && spinner.spinning)
        const step = spinner.step
        tryVerify(() => spinner.step !== step, 1000)
        mouseClick(find(view, "cancelButton"))
        tryCompare(view.connection, "state", ConnectionView.Idle)
        verify(view.connection.hasSavedDevice)
        compare(find(view, "statusText").text, "等待唤醒连接")
        mouseClick(find(view, "forgetButton"))
        compare(view.connection.hasSavedDevice, false)
        compare(find(view, "statusText").text, "未连接")
    }

    function test_readyCardsPerModel_data() {
        return [
            { tag: "ILUMA i PRIME", name: "IQOS ILUMA i PRIME", holder: true, picture: true,
                title: "冰川青 ILUMA i PRIME" },
            { tag: "ILUMA PRIME", name: "IQOS ILUMA PRIME", holder: true, picture: true, title: "冰川青 ILUMA i PRIME" },
            { tag: "ILUMA", name: "IQOS ILUMA", holder: true, picture: false, title: "ILUMA" },
            { tag: "ILUMA i ONE", name: "IQOS ILUMA i ONE", holder: false, picture: false, title: "ILUMA i ONE" },
            { tag: "ILUMA ONE", name: "IQOS ILUMA ONE", holder: false, picture: false, title: "ILUMA ONE" },
            { tag: "unknown", name: "IQOS 3 DUO", holder: false, picture: false, title: "Unknown" },
        ]
    }
    function test_readyCardsPerModel(data) {
        const view = makeReady(data.name)
        compare(find(view, "statusText").text, "蓝牙已连接")
        compare(find(view, "holderColumn").visible, data.holder)
        compare(find(view, "chargerFirmwareSpec").visible, data.holder)
        compare(find(view, "devicePicture").visible, data.picture)
        compare(find(view, "heroTitle").text, data.title)
        verify(find(view, "refreshButton").visible)
        compare(find(view, "connectionHint").visible, false)
        compare(find(view, "value_充电盒").text, String(view.device.chargerBattery))
        compare(find(view, "value_累计").text, "1234")
    }

    function test_chargingRiseShowsInTheStatusLine() {
        const view = makeReady("IQOS ILUMA i PRIME")
        harness.chargeStep()
        tryCompare(find(view, "statusText"), "text", "蓝牙已连接 · 充电中")
        harness.dropLink()
        tryCompare(find(view, "statusText"), "text", "正在连接")
    }

    function test_lockMenuWritesAndShowsTheState() {
        const view = makeReady("IQOS ILUMA i PRIME")
        const lock = find(view, "lockCard")
        compare(findChild(lock, "actionSubtitle").text, "状态待读取")
        mouseClick(lock)
        const menu = find(lock, "lockMenu")
        tryVerify(() => menu.opened)
        menu.itemAt(0).triggered()
        tryCompare(findChild(lock, "actionSubtitle"), "text", "已上锁", 3000)
        verify(harness.simulatedLocked())
    }

    function test_findDeviceStartsAndStopsTheVibration() {
        const view = makeReady("IQOS ILUMA i PRIME")
        const card = find(view, "findDeviceCard")
        mouseClick(card)
        tryCompare(findChild(card, "actionTitle"), "text", "停止震动", 3000)
        verify(harness.simulatedVibrating())
        mouseClick(card)
        tryCompare(findChild(card, "actionTitle"), "text", "震动寻机", 3000)
        compare(harness.simulatedVibrating(), false)
    }

    function test_recordStickAndFullSpecs() {
        const view = makeReady("IQOS ILUMA i PRIME")
        compare(find(view, "elapsedText").text, "暂无记录")
        compare(find(view, "trackerHint").text, "点右上角或抽完自动记")
        mouseClick(find(view, "recordStickButton"))
        tryCompare(find(view, "elapsedText"), "text", "刚刚")
        compare(find(view, "trackerHint").text, "根数增加自动更新")
        compare(find(view, "fullSpecs").visible, false)
        mouseClick(find(view, "specsHeader"))
        verify(find(view, "fullSpecs").visible)
    }

    function test_skinPickerStoresTheChoice() {
        const view = makeView("IQOS ILUMA i PRIME")
        harness.storeSkin("Breeze")  // wrong case: not a skin, shown as breeze
        compare(view.preferences.skin, "breeze")
        compare(find(view, "skinPicker").visible, false)
        mouseClick(find(view, "skinButton"))
        verify(find(view, "skinPicker").visible)
        mouseClick(find(view, "skinChip_violet"))
        compare(harness.storedSkin(), "violet")
        compare(find(view, "heroTitle").text, "极光紫 ILUMA i PRIME")
        verify(find(view, "skinPicker").visible)  // the picker stays open
    }

    // The chips are one centred row, 10 apart, where the window holds them, and centred rows
    // where it does not (a binding that never saw the chips' widths once laid them out as a column).
    function test_skinPickerIsCentredRows_data() {
        return [{ tag: "the usual width", width: 420, rows: 1 }, { tag: "a narrow window", width: 250, rows: 2 }]
    }
    function test_skinPickerIsCentredRows(data) {
        harness.start("IQOS ILUMA i PRIME")
        const view = createTemporaryObject(dashboard, testCase, { width: data.width, height: 900 })
        tryVerify(() => view.loaded)
        mouseClick(find(view, "skinButton"))
        const picker = find(view, "skinPicker")
        verify(picker.visible)
        let chips = []
        for (const n of Theme.skinOrder) chips.push(find(view, "skinChip_" + n))
        compare(chips.length, 4)
        // Rows by their top; each row's chips 10 apart, the row centred in the picker.
        const rows = () => {
            const byTop = {}
            for (const c of chips) (byTop[c.y] = byTop[c.y] || []).push(c)
            return Object.values(byTop)
        }
        const laidOut = () => chips.every(c => c.width > 0) && rows().length === data.rows && rows().every(r => {
            for (let i = 1; i < r.length; ++i)
                if (Math.abs(r[i].x - (r[i - 1].x + r[i - 1].width) - 10) > 0.5) return false
            const middle = (r[0].x + r[r.length - 1].x + r[r.length - 1].width) / 2
            return Math.abs(middle - picker.width / 2) < 1
        })
        tryVerify(laidOut, 2000, data.rows + " centred row(s), 10 apart")
        const hero = find(view, "hero")
        fuzzyCompare(picker.mapToItem(hero, 0, 0).x + picker.width / 2, hero.width / 2, 1)
    }

    // Dimmed whenever the device is not connected, however the link went down: a device made
    // ready, then lost.
    function test_pictureIsDimmedAfterTheLinkWentDown() {
        const view = makeReady("IQOS ILUMA i PRIME")
        const picture = find(view, "devicePicture")
        tryCompare(picture, "opacity", 1, 3000)
        harness.holdConnectionPending()  // no reconnection meanwhile
        harness.dropLink()
        tryVerify(() => !view.connection.ready)
        tryCompare(picture, "opacity", 0.65, 3000)
        // A skin changed meanwhile fades and grows, and still ends dimmed, at its full size.
        view.preferences.skin = "violet"
        tryCompare(picture, "scale", 1, 3000)
        tryCompare(picture, "opacity", 0.65, 3000)
    }

    function test_batterySheetShowsTheReport() {
        const view = makeReady("IQOS ILUMA i PRIME")
        mouseClick(find(view, "healthTile"))
        const sheet = view.batterySheet
        tryVerify(() => sheet.opened)
        compare(findChild(sheet.contentItem, "sheetPercent").text, "98%")
        compare(findChild(sheet.contentItem, "sheetVoltage").text, "3.987 V · 电压健康")
        verify(findChild(sheet.contentItem, "voltageKnob").visible)
        sheet.close()
    }
}
