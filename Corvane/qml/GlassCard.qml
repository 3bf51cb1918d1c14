import QtQuick

// The card every screen uses: a vertical fill from cardTop to cardBottom and a thin inner
// outline tinted at the top. It adds no padding of its own.
Item {
    id: card
    property real cornerRadius: 18
    property color tint: "white"
    default property alias content: holder.data

    Rectangle {
        anchors.fill: parent
        radius: card.cornerRadius
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.cardTop }
            GradientStop { position: 1; color: Theme.cardBottom }
        }
    }
    Item { id: holder; anchors.fill: parent }
    Rectangle {
        anchors.fill: parent
        anchors.margins: 0.4
        radius: card.cornerRadius
        color: "transparent"
        border.width: 0.8
        border.color: Qt.rgba(card.tint.r, card.tint.g, card.tint.b, 0.14)
    }
}
