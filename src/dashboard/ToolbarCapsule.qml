import QtQuick
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import Ledeboard.ui
import Ledeboard.settings
import Ledeboard.dashboard

// The toolbar: New Story, Search, the beat menu and, when the host offers it, Settings.
Item {
    id: capsule

    required property DashboardController controller
    property bool settingsAvailable: false

    signal settingsRequested

    implicitWidth: buttons.implicitWidth + 24
    implicitHeight: buttons.implicitHeight + 16

    DropShadow {
        anchors.fill: surface
        source: surface
        color: SystemColors.hairline
        radius: 3
        samples: 7
        verticalOffset: 1
    }
    RoundedSurface {
        id: surface
        anchors.fill: parent
        radius: height / 2
        color: SystemColors.surface
        strokeWidth: 1
        strokeColor: SystemColors.withOpacity(SystemColors.primary, 0.08)
    }

    RowLayout {
        id: buttons
        anchors.centerIn: parent
        spacing: 15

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
            objectName: "searchButton"
            symbol: "magnifyingglass"
            tooltip: "Search"
            onClicked: capsule.controller.toggleSearch()
        }
        BeatMenu {
            objectName: "beatMenu"
            controller: capsule.controller
        }
        ToolbarButton {
            objectName: "settingsButton"
            visible: capsule.settingsAvailable
            symbol: "gearshape.fill"
            tooltip: "Settings"
            onClicked: capsule.settingsRequested()
        }
    }
}
