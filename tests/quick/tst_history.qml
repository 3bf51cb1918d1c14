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
        DeviceView { connection: harness.connection; device: harness.device; tracker: harness.tracker; preferences: harness.preferences; history: harness.history }
    }

    function open() {
        const page = createTemporaryObject(historyPage, testCase, { width: 420, height: 1000 })
        verify(page)
        return page
    }
    // Three days: a first sample two days ago (100), 104 early yesterday, 108 and 110 early today
    // (charging from 40 to 70 between the two).
    function seed() {
        harness.start("IQOS ILUMA i PRIME")
        const hour = new Date().getHours() + new Date().getMinutes() / 60
        harness.addSample(hour + 30, 100, 80, 3.95)      // two days ago, at six in the evening
        harness.addSample(hour + 20, 104, 60, 3.90)      // yesterday, at four in the morning
        harness.addSample(Math.min(hour, 6) * 0.5, 108, 40, 3.85)  // today
        harness.addSample(Math.min(hour, 6) * 0.25, 110, 70, 3.95) // charging since
    }

    function test_sticksPerDayWeekAndMonthWithTodayMarked() {
        seed()
        const page = open()
        const chart = findChild(page, "sticksChart")
        compare(chart.days.length, 7)
        const today = chart.days[6]
        verify(today.today)
        compare(today.sticks, 6)
        compare(chart.days[5].sticks, 4)
        compare(chart.days[4].sticks, 0)          // a first sample: nothing to grow from
        compare(chart.days[0].sticks, undefined)  // no sample that day
        // The month.
        mouseClick(findChild(findChild(page, "sticksRange"), "segment_30 天"))
        tryCompare(page, "monthOfSticks", true)
        compare(chart.days.length, 30)
        compare(chart.days[29].sticks, 6)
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

    function test_chargerLevelShadesChargingAndFollowsNewSamples() {
        seed()
        const page = open()
        const chart = findChild(page, "levelChart")
        const levels = chart.points.map(p => p.value)
        verify(levels.length >= 2)
        compare(levels[levels.length - 1], 70)
        verify(chart.points[chart.points.length - 1].charging)  // 40 → 70
        verify(!chart.points[0].charging || levels.length > 2)
        harness.addSample(0, 111, 75, 3.96)  // stored while the screen is open
        tryVerify(() => chart.points.length === levels.length + 1)
        compare(chart.cursor, chart.points.length - 1)
        compare(chart.points[chart.points.length - 1].value, 75)
        compare(findChild(page, "sticksChart").days[6].sticks, 7)
    }

    function test_anEmptyHistorySaysSo() {
        harness.start("IQOS ILUMA i PRIME")
        const page = open()
        compare(findChild(page, "levelChart").Accessible.name.indexOf("暂无数据") >= 0, true)
        compare(findChild(page, "sticksChart").days.every(d => d.sticks === undefined), true)
    }

    function test_theDashboardCardShowsTodayAndTheWeekAndOpensTheScreen() {
        seed()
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
