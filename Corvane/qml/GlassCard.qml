import QtQuick

// The card every screen uses: a vertical fill from cardTop to cardBottom and a thin inner
// outline fading from the tint at the top to a faint white at the bottom. No padding of its own.
Item {
    id: card
    property real cornerRadius: 18
    property color tint: "white"
    default property alias content: holder.data
    // A card is redrawn from a cached texture unless something in it changed: the dashboard
    // redraws 10 times a second for its aura, and software OpenGL pays for every pixel of
    // every gradient, outline and glyph it draws again. Qt Quick's software renderer does not
    // redraw such a layer when what is in it changes: there the card is drawn directly.
    layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software

    Rectangle {
        anchors.fill: parent
        radius: card.cornerRadius
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.cardTop }
            GradientStop { position: 1; color: Theme.cardBottom }
        }
    }
    Item { id: holder; anchors.fill: parent }
    RoundedRing {
        anchors.fill: parent
        radius: Math.min(card.cornerRadius, width / 2, height / 2)
        lineWidth: 0.8
        topColor: Theme.alpha(card.tint, 0.14)
        bottomColor: Qt.rgba(1, 1, 1, 0.04)
    }
}
