import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane

// Saving an export as a file (the console's log, the history's samples), in the app's own look:
// a folder (the documents folder to start with), a file name, and a question before an existing
// file is replaced. Errors stay on the sheet until the user changes something or cancels.
Sheet {
    id: sheet
    // What is saved: an object with documentsFolder(), suggestedName() and saveAs(folder, name,
    // replace), which takes the format's index too where there are formats to choose from.
    required property var exporter
    // The kinds of file the exporter writes, when more than one: [{ label, extension }].
    property var formats: []
    property int format: 0
    required property var skin
    property string hint: qsTr("日志已复制到剪贴板，也可以保存为文本文件。")
    signal saved(string path)
    objectName: "exportSheet"
    title: qsTr("导出日志")
    width: parent ? Math.min(parent.width - 32, 420) : 360
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? Math.max(16, (parent.height - height) / 2) : 0
    padding: 18
    property string error: ""
    property string existingPath: ""   // set while asking whether to replace

    onAboutToShow: {
        folderField.text = exporter.documentsFolder()
        nameField.text = exporter.suggestedName()
        format = 0
        error = ""; existingPath = ""
    }
    // Another kind of file: the name keeps its stem and takes the kind's extension.
    function chooseFormat(index) {
        if (index === format) return
        format = index
        const name = nameField.text.trim()
        const dot = name.lastIndexOf(".")
        nameField.text = (dot > 0 ? name.slice(0, dot) : name) + formats[index].extension
        error = ""; existingPath = ""
    }
    onOpened: {
        nameField.forceActiveFocus(Qt.TabFocusReason)
        nameField.select(0, Math.max(0, nameField.text.lastIndexOf(".")))
    }
    function save(replace) {
        const r = formats.length > 1 ? exporter.saveAs(folderField.text, nameField.text, replace, format)
            : exporter.saveAs(folderField.text, nameField.text, replace)
        if (r.result === "saved") { sheet.close(); sheet.saved(r.path) }
        else if (r.result === "exists") { existingPath = r.path; error = "" }
        else { error = r.message; existingPath = "" }
    }

    background: Rectangle {
        radius: 18
        color: Qt.rgba(0.075, 0.09, 0.106, 0.98)
        border.width: 0.8; border.color: Qt.rgba(1, 1, 1, 0.1)
    }
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.55) }

    component Field: TextField {
        Layout.fillWidth: true
        color: Theme.textPrimary
        selectionColor: sheet.skin.accentDeep
        selectedTextColor: Theme.textPrimary
        font.pixelSize: Theme.subheadline
        leftPadding: 12; rightPadding: 12; topPadding: 9; bottomPadding: 9
        background: Rectangle {
            radius: 10
            color: Theme.panelFill
            border.width: 0.8
            border.color: parent.activeFocus ? sheet.skin.accent : Qt.rgba(1, 1, 1, 0.08)
        }
        onTextEdited: { sheet.error = ""; sheet.existingPath = "" }
        Keys.onReturnPressed: sheet.save(false)
        Keys.onEnterPressed: sheet.save(false)
    }
    component SheetButton: PlainButton {
        id: button
        focusRadius: 11
        property bool primary: false
        property color tone: sheet.skin.accent
        implicitWidth: Math.max(84, implicitContentWidth + 28)
        implicitHeight: 38
        background: Rectangle {
            radius: 11
            color: button.primary ? button.tone : Qt.rgba(1, 1, 1, button.pressed ? 0.12 : 0.06)
            border.width: button.primary ? 0 : 0.8
            border.color: Qt.rgba(1, 1, 1, 0.1)
            opacity: button.pressed && button.primary ? 0.8 : 1
        }
        contentItem: Text {
            text: button.text
            font.pixelSize: Theme.subheadline; font.weight: Font.DemiBold
            color: button.primary ? Qt.rgba(0.03, 0.05, 0.07, 1) : Theme.textPrimary
            horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter
        }
    }

    // In the popup's content item, which it fills (and sizes), rather than that item itself: the
    // sheet's functions reach its fields by id.
    ColumnLayout {
        anchors.fill: parent
        spacing: 10
        Text {
            text: sheet.title
            font.pixelSize: Theme.headline; font.weight: Font.DemiBold; color: Theme.textPrimary
            Accessible.role: Accessible.Heading; Accessible.name: text
        }
        Text {
            Accessible.role: Accessible.StaticText; Accessible.name: text
            text: sheet.hint
            font.pixelSize: Theme.caption; color: Theme.textSecondary
            wrapMode: Text.Wrap; Layout.fillWidth: true
        }
        Text {
            id: formatLabel
            visible: sheet.formats.length > 1
            text: qsTr("格式")
            font.pixelSize: Theme.caption2; font.weight: Font.Medium; color: Theme.textSecondary
            Layout.topMargin: 4
        }
        Repeater {
            model: sheet.formats.length > 1 ? sheet.formats : []
            delegate: ChoiceButton {
                id: formatChoice
                required property var modelData
                required property int index
                objectName: "exportFormat" + index
                Layout.fillWidth: true
                implicitHeight: Math.max(36, implicitContentHeight + 16)
                focusRadius: 10
                text: modelData.label
                current: sheet.format === index
                onClicked: sheet.chooseFormat(index)
                Keys.onUpPressed: if (index > 0) sheet.chooseFormat(index - 1)
                Keys.onDownPressed: if (index + 1 < sheet.formats.length) sheet.chooseFormat(index + 1)
                background: Rectangle {
                    radius: 10
                    color: formatChoice.current ? Theme.alpha(sheet.skin.accent, 0.16) : Theme.panelFill
                    border.width: 0.8
                    border.color: formatChoice.current ? sheet.skin.accent : Qt.rgba(1, 1, 1, 0.08)
                }
                contentItem: Row {
                    leftPadding: 12; rightPadding: 12
                    spacing: 10
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 14; height: 14; radius: 7
                        color: "transparent"
                        border.width: 1.5; border.color: formatChoice.current ? sheet.skin.accent : Theme.textSecondary
                        Rectangle {
                            anchors.centerIn: parent
                            width: 6; height: 6; radius: 3
                            color: sheet.skin.accent
                            visible: formatChoice.current
                        }
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        width: formatChoice.width - 50
                        text: formatChoice.text
                        font.pixelSize: Theme.subheadline; color: Theme.textPrimary
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
        Text {
            id: folderLabel
            text: qsTr("文件夹")
            font.pixelSize: Theme.caption2; font.weight: Font.Medium; color: Theme.textSecondary
            Layout.topMargin: 4
        }
        Field { id: folderField; objectName: "exportFolder"; Accessible.name: folderLabel.text }
        Text {
            id: nameLabel
            text: qsTr("文件名")
            font.pixelSize: Theme.caption2; font.weight: Font.Medium; color: Theme.textSecondary
        }
        Field { id: nameField; objectName: "exportName"; Accessible.name: nameLabel.text }
        Text {
            objectName: "exportQuestion"
            visible: sheet.existingPath !== ""
            text: qsTr("“%1”已存在，要替换它吗？").arg(nameField.text.trim())
            font.pixelSize: Theme.footnote; color: Theme.statusWarning
            wrapMode: Text.Wrap; Layout.fillWidth: true
            Accessible.role: Accessible.AlertMessage; Accessible.name: text
        }
        Text {
            objectName: "exportError"
            visible: sheet.error !== ""
            text: sheet.error
            font.pixelSize: Theme.footnote; color: Theme.statusCritical
            wrapMode: Text.WrapAnywhere; Layout.fillWidth: true
            Accessible.role: Accessible.AlertMessage; Accessible.name: text
        }
        RowLayout {
            Layout.topMargin: 6
            spacing: 10
            Item { Layout.fillWidth: true }
            SheetButton { objectName: "exportCancel"; text: qsTr("取消"); onClicked: sheet.close() }
            SheetButton {
                objectName: "exportSave"
                primary: true
                text: sheet.existingPath !== "" ? qsTr("替换") : qsTr("保存")
                tone: sheet.existingPath !== "" ? Theme.statusWarning : sheet.skin.accent
                onClicked: sheet.save(sheet.existingPath !== "")
            }
        }
    }
}
