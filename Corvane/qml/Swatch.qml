import QtQuick

// The small colour dot that stands for a skin.
Rectangle {
    property string skinName: "breeze"
    property real size: 14
    property color outline: "white"
    property real outlineWidth: 0.8
    readonly property var s: Theme.skin(skinName)
    width: size; height: size; radius: size / 2
    border.color: outline
    border.width: outlineWidth
    gradient: Gradient {
        orientation: Gradient.Vertical
        GradientStop { position: 0; color: s.swatchTop }
        GradientStop { position: 1; color: s.swatchBottom }
    }
}
