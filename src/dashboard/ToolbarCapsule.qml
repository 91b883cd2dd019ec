import QtQuick
import QtQuick.Layouts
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
        spacing: 15

        ToolbarButton {
            id: newStoryButton
            objectName: "newStoryButton"
            symbol: "plus"
            tooltip: "New Story"
            onClicked: CapturePanel.show()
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
