import QtQuick
import Qt5Compat.GraphicalEffects

// The hero picture's shader effects: its shadow, its desaturation while not connected, and the
// fade and blur of its reflection. Their module takes longer to load than the whole first
// screen, so the hero loads this file once its first frame is out, and never where the renderer
// has no shaders.
Item {
    id: kit
    visible: false
    property Item reflectionMask: null
    readonly property Component shadow: Component {
        DropShadow { transparentBorder: true; color: Qt.rgba(0, 0, 0, 0.45); radius: 14; samples: 29; verticalOffset: 8 }
    }
    // Saturation 1.03 when ready (indistinguishable from 1), 0.74 otherwise.
    readonly property Component desaturate: Component { Desaturate { desaturation: 0.26 } }
    readonly property Component fade: Component { OpacityMask { maskSource: kit.reflectionMask } }
    readonly property Component blur: Component { FastBlur { radius: 4 } }
}
