pragma Singleton
import QtQuick

// Skins, the fixed palette and the named text styles. Every screen reads colours here.
QtObject {
    readonly property var skinOrder: ["breeze", "garnet", "midnight", "violet"]
    readonly property var skins: ({
        "breeze": {
            chineseName: "冰川青", englishName: "Breeze Blue", image: "PrimeBreeze",
            accent: Qt.rgba(0.549, 0.816, 0.831, 1), accentBright: Qt.rgba(0.682, 0.933, 0.949, 1),
            accentDeep: Qt.rgba(0.361, 0.647, 0.675, 1), auraGlow: Qt.rgba(0.28, 0.56, 0.68, 1),
            backgroundTop: Qt.rgba(0.047, 0.075, 0.09, 1), backgroundBase: Qt.rgba(0.027, 0.035, 0.043, 1),
            swatchTop: Qt.rgba(0.72, 0.94, 0.95, 1), swatchBottom: Qt.rgba(0.42, 0.71, 0.74, 1)
        },
        "garnet": {
            chineseName: "石榴红", englishName: "Garnet Red", image: "PrimeGarnet",
            accent: Qt.rgba(0.831, 0.51, 0.62, 1), accentBright: Qt.rgba(0.925, 0.643, 0.737, 1),
            accentDeep: Qt.rgba(0.588, 0.275, 0.396, 1), auraGlow: Qt.rgba(0.48, 0.22, 0.42, 1),
            backgroundTop: Qt.rgba(0.086, 0.051, 0.071, 1), backgroundBase: Qt.rgba(0.035, 0.027, 0.035, 1),
            swatchTop: Qt.rgba(0.89, 0.6, 0.71, 1), swatchBottom: Qt.rgba(0.55, 0.25, 0.36, 1)
        },
        "midnight": {
            chineseName: "午夜黑", englishName: "Midnight Black", image: "PrimeMidnight",
            accent: Qt.rgba(0.573, 0.659, 0.749, 1), accentBright: Qt.rgba(0.741, 0.82, 0.902, 1),
            accentDeep: Qt.rgba(0.345, 0.427, 0.518, 1), auraGlow: Qt.rgba(0.25, 0.36, 0.52, 1),
            backgroundTop: Qt.rgba(0.055, 0.075, 0.102, 1), backgroundBase: Qt.rgba(0.027, 0.035, 0.047, 1),
            swatchTop: Qt.rgba(0.59, 0.66, 0.74, 1), swatchBottom: Qt.rgba(0.24, 0.29, 0.36, 1)
        },
        "violet": {
            chineseName: "极光紫", englishName: "Digital Violet", image: "PrimeViolet",
            accent: Qt.rgba(0.608, 0.545, 1.0, 1), accentBright: Qt.rgba(0.761, 0.714, 1.0, 1),
            accentDeep: Qt.rgba(0.396, 0.31, 0.878, 1), auraGlow: Qt.rgba(0.35, 0.24, 0.78, 1),
            backgroundTop: Qt.rgba(0.067, 0.051, 0.114, 1), backgroundBase: Qt.rgba(0.031, 0.027, 0.047, 1),
            swatchTop: Qt.rgba(0.7, 0.64, 1.0, 1), swatchBottom: Qt.rgba(0.35, 0.26, 0.79, 1)
        }
    })
    function skin(name) { return skins[name] !== undefined ? skins[name] : skins["breeze"] }

    readonly property color textPrimary: Qt.rgba(0.953, 0.969, 0.976, 1)
    readonly property color textSecondary: Qt.rgba(0.565, 0.624, 0.663, 1)
    readonly property color textTertiary: Qt.rgba(0.443, 0.502, 0.533, 1)
    readonly property color statusGood: Qt.rgba(0.45, 0.85, 0.64, 1)
    readonly property color statusWarning: Qt.rgba(0.95, 0.74, 0.36, 1)
    readonly property color statusCritical: Qt.rgba(0.925, 0.494, 0.494, 1)
    readonly property color segmentTrack: Qt.rgba(0.035, 0.043, 0.055, 1)
    readonly property color panelFill: Qt.rgba(0.043, 0.055, 0.067, 0.76)
    readonly property color cardTop: Qt.rgba(0.114, 0.133, 0.153, 0.82)
    readonly property color cardBottom: Qt.rgba(0.071, 0.086, 0.102, 0.92)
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
}
