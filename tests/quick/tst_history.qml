import QtQuick
import QtTest
import Corvane

// The history screen and the dashboard's card over samples in memory: sticks per day with
// today marked, a week or a month, the charger's level with charging shaded, values under the
// keyboard's cursor and in the screen reader's text, and the export.
TestCase {
    id: testCase
    name: "History"
    width: 420
    height: 1000
    visible: true
    when: windowShown

    Component { id: historyPage; HistoryView { history: harness.history; device: harness.device } }
    Component {
        id: dashboard
        DeviceView {
            connection: harness.connection; device: harness.device; tracker: harness.tracker
            preferences: harness.preferences; history: harness.history
        }
    }

    function open() {
        const page = createTemporaryObject(historyPage, testCase, { width: 420, height: 1000 })
        verify(page)
        return page
    }
    // The instants the calendar is tried at (the screens' clock, in the test's time zone, a zone
    // with daylight saving): an ordinary afternoon, either side of midnight at the end of a year,
    // the end of a month, the first day after a short and after a long night.
    function instants() {
        return [
            { tag: "afternoon", now: "2026-06-10T14:00:00" },
            { tag: "a minute to midnight, 31 December", now: "2026-12-31T23:59:00" },
            { tag: "half a minute after midnight, 1 January", now: "2027-01-01T00:00:30" },
            { tag: "last second of February", now: "2026-02-28T23:59:59" },
            { tag: "the day clocks go forward", now: "2026-03-29T12:00:00" },
            { tag: "early the day after clocks went back", now: "2026-10-26T00:30:00" },
        ]
    }
    // Hours from a local time to now, the day `daysBack` before today at `hour`.
    function hoursSince(daysBack, hour) {
        const now = new Date(harness.now())
        const then = new Date(now.getFullYear(), now.getMonth(), now.getDate() - daysBack, hour)
        return (now.getTime() - then.getTime()) / 3600000
    }
    // Three days: a first sample two days ago (100), 104 early yesterday, 108 and 110 earlier
    // today (charging from 40 to 70 between the two).
    function seed(now) {
        harness.start("IQOS ILUMA i PRIME")
        if (now) harness.setNow(now)
        const today = Math.min(hoursSince(0, 0), 6)   // hours of today so far, at most six
        harness.addSample(hoursSince(2, 18), 100, 80, 3.95)  // two days ago, at six in the evening
        harness.addSample(hoursSince(1, 4), 104, 60, 3.90)   // yesterday, at four in the morning
        harness.addSample(today * 0.5, 108, 40, 3.85)         // today
        harness.addSample(today * 0.25, 110, 70, 3.95)        // charging since
    }

    function test_sticksPerDayWeekAndMonthWithTodayMarked_data() { return instants() }
    function test_sticksPerDayWeekAndMonthWithTodayMarked(data) {
        seed(data.now)
        const page = open()
        const chart = findChild(page, "sticksChart")
        compare(chart.days.length, 7)
        const today = chart.days[6]
        verify(today.today)
        compare(today.date, Qt.formatDate(new Date(harness.now()), "yyyy-MM-dd"))
        compare(today.sticks, 6)
        compare(chart.days[5].sticks, 4)
        compare(chart.days[4].sticks, 0)          // a first sample: nothing to grow from
        compare(chart.days[0].sticks, undefined)  // no sample that day
        // Seven days in a row, none twice, whatever the length of the night.
        for (let i = 1; i < 7; ++i) {
            const [y0, m0, d0] = chart.days[i - 1].date.split("-").map(Number)
            const next = new Date(y0, m0 - 1, d0 + 1)
            compare(chart.days[i].date, Qt.formatDate(next, "yyyy-MM-dd"))
        }
        // The month.
        mouseClick(findChild(findChild(page, "sticksRange"), "segment_30 天"))
        tryCompare(page, "monthOfSticks", true)
        compare(chart.days.length, 30)
        compare(chart.days[29].sticks, 6)
        compare(chart.days[28].sticks, 4)
    }

    function test_theKeyboardAndTheScreenReaderReadEachDay() {
        seed()
        const page = open()
        const chart = findChild(page, "sticksChart")
        chart.forceActiveFocus(Qt.TabFocusReason)
        verify(chart.Accessible.name.indexOf("6 根") >= 0)
        keyClick(Qt.Key_Left)
        compare(chart.cursor, 5)
        verify(findChild(page, "barValue").text.indexOf("4 根") >= 0)
        verify(chart.Accessible.name.indexOf("4 根") >= 0)
        // The whole table is in the description, a day without samples said as such.
        verify(chart.Accessible.description.indexOf("无记录") >= 0)
        compare(chart.Accessible.description.split("；").length, 7)
        keyClick(Qt.Key_Home)
        compare(chart.cursor, 0)
    }

    function test_chargerLevelShadesChargingAndFollowsNewSamples_data() { return instants() }
    function test_chargerLevelShadesChargingAndFollowsNewSamples(data) {
        seed(data.now)
        const page = open()
        const chart = findChild(page, "levelChart")
        const levels = chart.points.map(p => p.value)
        verify(levels.length >= 2)
        compare(levels[levels.length - 1], 70)
        verify(chart.points[chart.points.length - 1].charging)  // 40 → 70
        verify(!chart.points[0].charging || levels.length > 2)
        // Ten minutes later (more than a slice of the day's chart), a sample is stored while the
        // screen is open.
        const before = new Date(harness.now())
        harness.advance(600)
        harness.addSample(0, 111, 75, 3.96)
        tryVerify(() => chart.points.length === levels.length + 1)
        compare(chart.cursor, chart.points.length - 1)
        compare(chart.points[chart.points.length - 1].value, 75)
        // A new day when those ten minutes crossed midnight: one stick on it.
        const sameDay = new Date(harness.now()).getDate() === before.getDate()
        compare(findChild(page, "sticksChart").days[6].sticks, sameDay ? 7 : 1)
    }

    function test_anEmptyHistorySaysSo() {
        harness.start("IQOS ILUMA i PRIME")
        const page = open()
        compare(findChild(page, "levelChart").Accessible.name.indexOf("暂无数据") >= 0, true)
        compare(findChild(page, "sticksChart").days.every(d => d.sticks === undefined), true)
    }

    function test_theDashboardCardShowsTodayAndTheWeekAndOpensTheScreen_data() { return instants() }
    function test_theDashboardCardShowsTodayAndTheWeekAndOpensTheScreen(data) {
        seed(data.now)
        const view = createTemporaryObject(dashboard, testCase, { width: 420, height: 1000 })
        tryCompare(view.connection, "state", ConnectionView.Idle)
        harness.connectSimulated()
        tryVerify(() => view.connection.ready && !view.connection.busy, 5000)
        const card = findChild(view, "historyCard")
        tryVerify(() => card !== null && card.visible, 3000)
        compare(findChild(card, "historyToday").text, "今天 6 根")
        compare(findChild(card, "historyAverage").text, "近 7 天平均 3.3 根/天")
        const opened = createTemporaryObject(spy, testCase, { target: view, signalName: "openHistory" })
        mouseClick(card)
        compare(opened.count, 1)
    }
    Component { id: spy; SignalSpy {} }

    // A saved export is told where it can be seen and heard: within the window, however far the
    // page is scrolled, as an alert for screen readers.
    function test_aSavedExportIsToldWithinTheWindow() {
        seed()
        const page = createTemporaryObject(historyPage, testCase, { width: 420, height: 600 })
        verify(page)
        const sheet = findChild(page, "exportSheet")
        sheet.open()
        tryCompare(sheet, "opened", true)
        findChild(sheet.contentItem, "exportFolder").text = harness.scratchFolder()
        findChild(sheet.contentItem, "exportName").text = "told.csv"
        mouseClick(findChild(sheet.contentItem, "exportSave"))
        tryCompare(sheet, "visible", false)
        const notice = findChild(page, "notice")
        tryCompare(notice, "visible", true)
        verify(notice.Accessible.name.endsWith("/told.csv"), notice.Accessible.name)
        const top = notice.mapToItem(page, 0, 0).y
        verify(top >= 0 && top + notice.height <= page.height, "the notice at " + top + " in " + page.height)
    }

    function test_exportWritesEverySampleAsCsv() {
        seed()
        const folder = harness.scratchFolder()
        const r = harness.history.saveAs(folder, "h.csv", false)
        compare(r.result, "saved")
        const lines = harness.readFile(folder + "/h.csv").split("\r\n")
        compare(lines[0], "time,device,chargerBattery,holderBattery,chargerVoltage,puffCount,daysUsed")
        compare(lines.length, 1 + 4 + 1)  // header, four samples, the last line's end
        verify(!harness.othersMayRead(folder + "/h.csv"))  // how someone used the device is theirs
        compare(harness.history.saveAs(folder, "h.csv", false).result, "exists")
    }
}
