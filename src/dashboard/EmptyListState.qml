import QtQuick
import Ledeboard.ui
import Ledeboard.dashboard

// At the top of an empty list: the tray and which list is empty; for a search that found
// nothing, the button that starts a story from it.
Column {
    id: empty

    required property DashboardController controller

    spacing: Measures.itemSpacing

    SymbolIcon {
        anchors.horizontalCenter: parent.horizontalCenter
        name: "tray"
        size: Measures.emptyListIconSize
        color: SystemColors.tertiary
    }
    Text {
        objectName: "emptyStateText"
        anchors.horizontalCenter: parent.horizontalCenter
        text: empty.controller.emptyStateText
        ScaledFont.size: Measures.bodyTextSize
        color: SystemColors.secondary
    }
    Item {
        width: Measures.hairline
        height: Measures.itemSpacing
        visible: newStory.visible
    }
    NewStoryRow {
        id: newStory
        objectName: "newStoryFromEmpty"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(implicitWidth, empty.width)
        visible: empty.controller.searching
        controller: empty.controller
    }
}
