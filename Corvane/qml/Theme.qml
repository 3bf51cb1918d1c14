pragma Singleton
import QtQuick
import Corvane

// Skins, the fixed palette and the named text styles. Every screen reads colours here.
QtObject {
    // The skins' names and colours live in the screen logic, shared with the C++ side.
    readonly property var skinOrder: SkinTable.order
    readonly property var skins: SkinTable.skins
    function skin(name) { return skins[name] !== undefined ? skins[name] : skins["breeze"] }
    // The skin the user picked, bound once by the window; every screen reads its colours here.
    property string skinName: "breeze"
    readonly property var current: skin(skinName)

    readonly property color textPrimary: Qt.rgba(0.953, 0.969, 0.976, 1)
    readonly property color textSecondary: Qt.rgba(0.565, 0.624, 0.663, 1)
    readonly property color textTertiary: Qt.rgba(0.443, 0.502, 0.533, 1)
    // Shared with the C++ side (the tray) too.
    readonly property color statusGood: SkinTable.statusGood
    readonly property color statusWarning: SkinTable.statusWarning
    readonly property color statusCritical: SkinTable.statusCritical
    readonly property color segmentTrack: Qt.rgba(0.035, 0.043, 0.055, 1)
    readonly property color panelFill: Qt.rgba(0.043, 0.055, 0.067, 0.76)
    readonly property color cardTop: Qt.rgba(0.114, 0.133, 0.153, 0.82)
    readonly property color cardBottom: Qt.rgba(0.071, 0.086, 0.102, 0.92)
    // A colour at another opacity (its own alpha replaced).
    function alpha(c, a) { return Qt.rgba(c.r, c.g, c.b, a) }
    function statusColor(name) {
        return name === "statusGood" ? statusGood : name === "statusWarning" ? statusWarning
            : name === "statusCritical" ? statusCritical : textSecondary
    }

    // Named text styles, in logical pixels.
    readonly property int title2: 22
    readonly property int title3: 20
    readonly property int headline: 17
    readonly property int body: 17
    readonly property int subheadline: 15
    readonly property int footnote: 13
    readonly property int caption: 12
    readonly property int caption2: 11
    readonly property string fontFamily: "Noto Sans CJK SC"

    // The parts of what a screen reader says for one element, joined as the screen's language
    // writes a list ("，" in Chinese, ", " in English); empty parts are left out.
    function spoken(parts) { return parts.filter(p => p !== undefined && p !== null && p !== "").join(qsTr("，")) }
}
