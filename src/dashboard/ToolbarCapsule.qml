import QtQuick
import QtQuick.Layouts
import Ledeboard.ui
import Ledeboard.dashboard

// The toolbar: New Story, Search, the beat menu and, when the host offers it, Settings. Where
// room is short (`compact`) the buttons stand closer together.
Item {
    id: capsule

    required property DashboardController controller
    property bool settingsAvailable: false
    property bool compact: false
    // Between the buttons, and from the outer ones to the capsule's ends.
    readonly property real regularSpacing: 15
    readonly property real regularPadding: 12
    readonly property real compactSpacing: Measures.rowSpacing
    readonly property real compactPadding: Measures.rowSpacing
    // The capsule's width at the regular spacing, whatever `compact` is.
    readonly property real regularWidth: newStoryButton.implicitWidth + searchButton.implicitWidth
                                         + beatMenu.implicitWidth
                                         + (settingsAvailable ? settingsButton.implicitWidth
                                                                + regularSpacing : 0)
                                         + 2 * regularSpacing + 2 * regularPadding

    signal settingsRequested

    implicitWidth: buttons.implicitWidth + 2 * (compact ? compactPadding : regularPadding)
    implicitHeight: buttons.implicitHeight + 2 * Measures.rowSpacing

    CardSurface {
        anchors.fill: parent
        radius: height / 2
        strokeWidth: Measures.hairline
        strokeColor: SystemColors.withOpacity(SystemColors.primary, 0.08)
        shadowColor: SystemColors.hairline
        shadowRadius: 3
        shadowOffset: 1
    }

    RowLayout {
        id: buttons
        anchors.centerIn: parent
        spacing: capsule.compact ? capsule.compactSpacing : capsule.regularSpacing

        ToolbarButton {
            id: newStoryButton
            objectName: "newStoryButton"
            symbol: "plus"
            tooltip: "New Story"
            onClicked: capsule.controller.newStoryRequested()
            Shortcut {
                sequence: capsule.controller.newStoryShortcut
                context: Qt.WindowShortcut
                onActivated: newStoryButton.clicked()
            }
        }
        ToolbarButton {
            id: searchButton
            objectName: "searchButton"
            symbol: "magnifyingglass"
            tooltip: "Search"
            onClicked: capsule.controller.toggleSearch()
        }
        BeatMenu {
            id: beatMenu
            objectName: "beatMenu"
            controller: capsule.controller
        }
        ToolbarButton {
            id: settingsButton
            objectName: "settingsButton"
            visible: capsule.settingsAvailable
            symbol: "gearshape.fill"
            tooltip: "Settings"
            onClicked: capsule.settingsRequested()
        }
    }
}
