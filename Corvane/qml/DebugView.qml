import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane

// The developer console: the live event log, a hand-typed frame, export and clear.
Item {
    id: page
    required property ConnectionView connection
    required property ScreenPreferences preferences
    required property Console devConsole
    signal close()
    objectName: "debugView"
    property string screenName  // the name the window opened it by
    // Keys no control took scroll the log (PageUp and PageDown even while typing a frame).
    Keys.onPressed: (event) => event.accepted = Keyboard.scroll(list, event)
    readonly property var skin: Theme.current
    property alias hex: input.text
    property string exportNotice: ""   // what the last export did, shown over the input bar
    property bool exportFailed: false

    function kindWord(kind) {
        return kind === "tx" ? qsTr("已发送") : kind === "rx" ? qsTr("已接收") : kind === "error" ? qsTr("错误") : ""
    }
    function kindColor(kind) {
        return kind === "tx" ? page.skin.accent : kind === "rx" ? Theme.statusGood
            : kind === "error" ? Theme.statusCritical : Theme.textSecondary
    }

    Rectangle { anchors.fill: parent; color: page.skin.backgroundBase }
    NavBar {
        id: bar
        width: parent.width; title: qsTr("开发者调试"); skin: page.skin
        onBack: page.close()
        leading: [
            PlainButton {
                id: allDevices
                objectName: "allDevicesToggle"
                text: qsTr("全部设备")
                checkable: true
                checked: page.preferences.showAllDevices
                onClicked: page.preferences.showAllDevices = !page.preferences.showAllDevices
                implicitWidth: implicitContentWidth + 16; implicitHeight: 28
                background: Rectangle {
                    radius: 8
                    color: page.preferences.showAllDevices ? Theme.alpha(page.skin.accent, 0.22) : "transparent"
                }
                contentItem: Text {
                    text: allDevices.text; font.pixelSize: Theme.caption
                    color: page.preferences.showAllDevices ? page.skin.accentBright : page.skin.accent
                    horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter
                }
            }
        ]
        trailing: [
            PlainButton {
                objectName: "exportButton"
                focusRadius: 16
                Accessible.name: qsTr("导出日志")
                implicitWidth: 32; implicitHeight: 32
                onClicked: { page.devConsole.copyLog(); exportSheet.open() }
                contentItem: Icon { name: "square.and.arrow.up"; size: 16; color: page.skin.accent }
            },
            PlainButton {
                objectName: "clearButton"
                focusRadius: 16
                Accessible.name: qsTr("清空日志")
                implicitWidth: 32; implicitHeight: 32
                onClicked: page.devConsole.clearLog()
                contentItem: Icon { name: "trash"; size: 16; color: page.skin.accent }
            }
        ]
    }

    // Export on the desktop (the phone's share sheet): copied to the clipboard, and saved as a
    // file in the user's documents folder, asking before an existing file is replaced.
    ExportSheet {
        id: exportSheet
        exporter: page.devConsole
        skin: page.skin
        hint: qsTr("日志已复制到剪贴板，也可以保存为文本文件，或保存为 Wireshark 能打开的抓包。")
        formats: [{ label: qsTr("文本 (.txt)"), extension: ".txt" },
            { label: qsTr("Wireshark 抓包 (.btsnoop)"), extension: ".btsnoop" }]
        onSaved: (path) => {
            page.exportFailed = false
            page.exportNotice = qsTr("已保存到 %1").arg(path)
            noticeTimer.restart()
        }
    }
    Timer { id: noticeTimer; interval: 5000; onTriggered: page.exportNotice = "" }

    ListView {
        id: list
        objectName: "logList"
        anchors.top: bar.bottom
        anchors.bottom: divider.top
        width: parent.width
        clip: true
        model: page.devConsole.log
        // Reached by Tab, so the arrows and pages scroll it; each line is read as it is shown.
        activeFocusOnTab: true
        Accessible.role: Accessible.List
        Accessible.name: qsTr("收发日志")
        FocusRing { outset: -2; cornerRadius: 4 }
        delegate: Text {
            id: line
            required property var model
            required property int index
            // Screen readers list the lines in their items' order, which is the order the view
            // made them in (from the last line upwards when it opens at the end): each line
            // takes its place among the others by its index.
            Component.onCompleted: placeInOrder()
            onParentChanged: placeInOrder()
            onIndexChanged: placeInOrder()
            function placeInOrder() {
                const siblings = line.parent ? line.parent.children : []
                for (let i = 0; i < siblings.length; ++i) {
                    const other = siblings[i]
                    if (other === line) return
                    if (other.index !== undefined && other.index > line.index) {
                        ItemOrder.placeBefore(line, other)
                        return
                    }
                }
            }
            Accessible.role: Accessible.StaticText
            // Its kind first: sent, received and error lines sound apart as they look apart.
            Accessible.name: page.kindWord(model.kind) === "" ? text
                : qsTr("%1：%2").arg(page.kindWord(model.kind)).arg(text)
            width: list.width
            leftPadding: 14; rightPadding: 14; topPadding: 3; bottomPadding: 3
            text: model.text
            color: page.kindColor(model.kind)
            font.pixelSize: Theme.caption; font.family: "monospace"
            wrapMode: Text.WrapAnywhere
        }
        // Follow new lines: when the number of lines has changed (not when the screen opens, and
        // not when the 500-line cap drops one line for each new one), show the last line at the
        // bottom. Compared once per event, since an append and its trim arrive as two changes.
        property int seenCount: -1
        Component.onCompleted: seenCount = count
        // Qt 6.4's qmllint reads Qt.callLater as a property that may not be a function.
        onCountChanged: Qt.callLater(follow)  // qmllint disable type
        function follow() {
            if (seenCount >= 0 && count !== seenCount && count > 0) positionViewAtEnd()
            seenCount = count
        }
    }
    Rectangle {
        objectName: "exportNotice"
        visible: page.exportNotice !== ""
        anchors.bottom: divider.top; anchors.bottomMargin: 8
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 24, noticeText.implicitWidth + 24)
        height: noticeText.implicitHeight + 14
        radius: 10
        color: Qt.rgba(0.09, 0.106, 0.122, 0.96)
        border.width: 0.8; border.color: Qt.rgba(1, 1, 1, 0.1)
        // Told to screen readers as it shows.
        Accessible.role: Accessible.AlertMessage
        Accessible.name: page.exportNotice
        Text {
            id: noticeText
            Accessible.ignored: true
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.parent.width - 48)
            text: page.exportNotice
            font.pixelSize: Theme.caption
            color: page.exportFailed ? Theme.statusCritical : Theme.textPrimary
            elide: Text.ElideMiddle
        }
    }
    Rectangle {
        id: divider
        anchors.bottom: bottomBar.top
        width: parent.width; height: 1
        color: Qt.rgba(1, 1, 1, 0.1)
    }
    Rectangle {
        id: bottomBar
        anchors.bottom: parent.bottom
        width: parent.width
        height: barRow.implicitHeight + 24
        color: page.skin.backgroundTop
        // The hint in the field is shown whole: where it would not fit beside Send, Send goes under it.
        TextMetrics { id: hintWidth; font: input.font; text: input.placeholderText }
        GridLayout {
            id: barRow
            anchors.fill: parent; anchors.margins: 12
            columns: width >= hintWidth.advanceWidth + input.leftPadding + input.rightPadding + 4 + 10 +
                sendButton.implicitWidth ? 2 : 1
            columnSpacing: 10; rowSpacing: 8
            TextField {
                id: input
                objectName: "hexInput"
                Layout.fillWidth: true
                placeholderText: qsTr("十六进制，如 00 C0 02 23 C3")
                placeholderTextColor: Theme.textTertiary
                color: Theme.textPrimary
                font.pixelSize: Theme.subheadline; font.family: "monospace"
                // Upper-case the text itself, not only its look: what is shown is what is sent.
                onTextEdited: {
                    const upper = text.toUpperCase()
                    if (upper !== text) { const at = cursorPosition; text = upper; cursorPosition = at }
                }
                inputMethodHints: Qt.ImhUppercaseOnly | Qt.ImhNoPredictiveText
                leftPadding: 12; rightPadding: 12; topPadding: 10; bottomPadding: 10
                Accessible.name: qsTr("要发送的十六进制帧")
                // Its edge in the accent while it has the focus.
                background: Rectangle {
                    radius: 10
                    color: Theme.panelFill
                    border.width: input.activeFocus ? 1.5 : 0.8
                    border.color: input.activeFocus ? page.skin.accent : Qt.rgba(1, 1, 1, 0.08)
                }
                Keys.onReturnPressed: {}
            }
            Button {
                id: sendButton
                objectName: "sendButton"
                Layout.fillWidth: barRow.columns === 1
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                Accessible.onPressAction: if (enabled) clicked()  // assistive tools press as a click does
                FocusRing { cornerRadius: 2 }
                text: qsTr("发送")
                enabled: page.connection.ready && input.text.length > 0
                onClicked: page.devConsole.sendFrame(input.text)
                font.pixelSize: Theme.subheadline; font.weight: Font.DemiBold
                palette.button: page.skin.accent
                palette.buttonText: Qt.rgba(0.03, 0.05, 0.07, 1)
                opacity: enabled ? 1 : 0.45
            }
        }
    }
}
