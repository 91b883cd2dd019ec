import QtQuick
import Qt5Compat.GraphicalEffects
import Ledeboard.ui

// A raised card: a rounded surface with its stroke, over a soft shadow cast downwards. The
// header card, the toolbar capsule and the story cards differ only in these values.
Item {
    id: card

    property alias radius: surface.radius
    property alias color: surface.color
    property alias strokeWidth: surface.strokeWidth
    property alias strokeColor: surface.strokeColor
    property alias strokeEndColor: surface.strokeEndColor
    property color shadowColor: SystemColors.cardShadow
    property int shadowRadius: 4
    property real shadowOffset: 2

    DropShadow {
        anchors.fill: surface
        source: surface
        color: card.shadowColor
        radius: card.shadowRadius
        samples: 2 * card.shadowRadius + 1
        verticalOffset: card.shadowOffset
        horizontalOffset: 0
    }
    RoundedSurface {
        id: surface
        anchors.fill: parent
        color: SystemColors.surface
    }
}
