import QtQuick

// One icon by the symbol name the screens use, drawn from the Material Icons font.
Text {
    id: icon
    property string name
    property real size: 15
    readonly property var glyphs: ({
        "gearshape": "settings", "arrow.clockwise": "refresh", "chevron.right": "chevron_right",
        "chevron.down": "expand_more", "chevron.up": "expand_less", "paintpalette": "palette",
        "dot.radiowaves.left.and.right": "wifi_tethering", "bolt.fill": "flash_on",
        "bolt.badge.automatic.fill": "flash_auto", "battery.75percent": "battery_std",
        "waveform.path": "graphic_eq", "heart.text.square.fill": "favorite", "lock.fill": "lock",
        "lock.open": "lock_open", "lock.open.fill": "lock_open", "stop.circle.fill": "stop",
        "clock.arrow.circlepath": "history", "magnifyingglass": "search", "sparkles": "auto_awesome",
        "chevron.left": "chevron_left", "checkmark.circle.fill": "check_circle", "info.circle": "info",
        "square.and.arrow.up": "ios_share", "trash": "delete", "chart.bar.fill": "bar_chart"
    })
    text: glyphs[name] !== undefined ? glyphs[name] : "help_outline"
    font.family: "Material Icons"
    font.pixelSize: Math.round(size * 1.2)
    verticalAlignment: Text.AlignVCenter
    horizontalAlignment: Text.AlignHCenter
    Accessible.ignored: true
}
