import QtQuick
import QtQuick.Layouts
import Ledeboard.ui
import Ledeboard.settings
import Ledeboard.dashboard

// The toolbar: New Story, Search, the beat menu and, when the host offers it, Settings. Where
// room is short (`compact`) the buttons stand closer together.
Item {
    id: capsule

    required property DashboardController controller
    property bool settingsAvailable: false
    property bool compact: false
    // The capsule's width at the regular spacing, whatever `compact` is.
    readonly property real regularWidth: newStoryButton.implicitWidth + searchButton.implicitWidth
                                         + beatMenu.implicitWidth
                                         + (settingsAvailable ? settingsButton.implicitWidth + 15 : 0)
                                         + 2 * 15 + 24

    signal settingsRequested

    implicitWidth: buttons.implicitWidth + (compact ? 16 : 24)
    implicitHeight: buttons.implicitHeight + 16

    CardSurface {
        anchors.fill: parent
        radius: height / 2
        strokeWidth: 1
        strokeColor: SystemColors.withOpacity(SystemColors.primary, 0.08)
        shadowColor: SystemColors.hairline
        shadowRadius: 3
        shadowOffset: 1
    }

    RowLayout {
        id: buttons
        anchors.centerIn: parent
        spacing: capsule.compact ? 8 : 15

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
