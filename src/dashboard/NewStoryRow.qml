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
    leftPadding: Measures.cardHorizontalPadding
    rightPadding: Measures.cardHorizontalPadding
    topPadding: Measures.cardVerticalPadding
    bottomPadding: Measures.cardVerticalPadding
    text: controller.newStoryFromSearchText

    onClicked: controller.newStoryFromSearch()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: RoundedSurface {
        objectName: "newStorySurface"
        radius: Measures.cardRadius
        color: SystemColors.surface
        strokeWidth: Measures.hairline
        strokeColor: SystemColors.withOpacity(AppSettings.accent,
                                              row.hovered ? Measures.hoveredCardStrokeOpacity
                                                          : Measures.cardStrokeOpacity)
    }

    FocusRing {
        visible: row.activeFocus
        controlRadius: Measures.cardRadius
    }

    contentItem: RowLayout {
        spacing: Measures.rowSpacing

        SymbolIcon {
            name: "plus"
            size: Measures.inlineIconSize
            color: AppSettings.accent
        }
        Text {
            objectName: "newStoryText"
            Layout.fillWidth: true
            text: row.text
            ScaledFont.size: Measures.bodyTextSize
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
