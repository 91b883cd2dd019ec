import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Ledeboard.ui
import Ledeboard.settings
import Ledeboard.dashboard

// "New story “<query>”": starts a story from the search. Shaped like a card; it takes the
// keyboard focus (Tab, or Down from the search field), shows it with the focus ring, and
// Return, Enter or Space start the story as a click does.
AbstractButton {
    id: row

    required property DashboardController controller

    focusPolicy: Qt.StrongFocus
    leftPadding: 12
    rightPadding: 12
    topPadding: 10
    bottomPadding: 10
    text: controller.newStoryFromSearchText

    onClicked: controller.newStoryFromSearch()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: RoundedSurface {
        objectName: "newStorySurface"
        radius: 12
        color: SystemColors.surface
        strokeWidth: 1
        strokeColor: SystemColors.withOpacity(AppSettings.accent, row.hovered ? 0.5 : 0.12)
    }

    FocusRing {
        visible: row.activeFocus
        controlRadius: 12
    }

    contentItem: RowLayout {
        spacing: 8

        SymbolIcon {
            name: "plus"
            size: 13
            color: AppSettings.accent
        }
        Text {
            objectName: "newStoryText"
            Layout.fillWidth: true
            text: row.text
            ScaledFont.size: 13
            ScaledFont.weight: Font.DemiBold
            color: SystemColors.primary
            maximumLineCount: 1
            elide: Text.ElideRight
        }
    }

    Connections {
        target: row.controller
        function onNewStoryFocusRequested() {
            if (row.visible)
                row.forceActiveFocus()
        }
    }
}
