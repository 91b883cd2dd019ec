import QtQuick
import Ledeboard.ui
import Ledeboard.settings
import Ledeboard.dashboard

// At the top of an empty list: the tray and which list is empty; for a search that found
// nothing, the button that starts a story from it.
Column {
    id: empty

    required property DashboardController controller

    spacing: 6

    SymbolIcon {
        anchors.horizontalCenter: parent.horizontalCenter
        name: "tray"
        size: 26
        color: SystemColors.tertiary
    }
    Text {
        objectName: "emptyStateText"
        anchors.horizontalCenter: parent.horizontalCenter
        text: empty.controller.emptyStateText
        ScaledFont.size: 13
        color: SystemColors.secondary
    }
    Item {
        width: 1
        height: 6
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
