import QtQuick
import QtQuick.Layouts
import Corvane

// One device setting on the settings screen, as the settings table describes it: a choice
// between two named sides or a switch. It shows the link's value and asks the link for a change
// by the setting's word.
Loader {
    id: row
    required property string word
    required property string control  // "choice" or "toggle"
    required property string title
    required property string subtitle
    required property string firstLabel
    required property string secondLabel
    required property bool firstValue
    required property var value  // true, false or undefined while unknown
    property DeviceValues device
    property var skin
    objectName: "setting_" + word
    readonly property bool cardRow: true
    Layout.fillWidth: true
    sourceComponent: control === "choice" ? choice : toggle

    Component {
        id: choice
        SegmentRow {
            title: row.title; subtitle: row.subtitle; skin: row.skin
            firstLabel: row.firstLabel; secondLabel: row.secondLabel
            firstSelected: row.value === undefined || row.value === null ? undefined : row.value === row.firstValue
            onChosen: (first) => row.device.changeSetting(row.word, first ? row.firstValue : !row.firstValue)
        }
    }
    Component {
        id: toggle
        SwitchRow {
            title: row.title; subtitle: row.subtitle; value: row.value; accent: row.skin.accent
            onMoved: (on) => row.device.changeSetting(row.word, on)
        }
    }
}
