import QtQuick
import QtQuick.Layouts
import Ledeboard.ui
import Ledeboard.settings
import Ledeboard.dashboard

// The white card at the top: title block and toolbar, then (while Bear's data can be read) the
// search row and the status picker or the search summary.
Item {
    id: card

    required property DashboardController controller
    property bool settingsAvailable: false
    // The width the host gives the card, known before any layout runs. The toolbar's spacing is
    // chosen from it rather than from the card's own width, which a layout sets while it places
    // the title row: a toolbar changing its width then would be placed wrongly.
    property real intendedWidth: Measures.popoverWidth - 2 * Measures.pageMargin
    // Above and below the card's content, and between the title block and the search row,
    // the summary or the picker.
    readonly property real verticalPadding: 14
    readonly property real partGap: 14
    // Between the title and the in-progress line.
    readonly property real subtitleGap: 2

    signal settingsRequested

    readonly property bool available: controller.access === DashboardController.Available

    implicitHeight: content.implicitHeight + 2 * verticalPadding

    CardSurface {
        anchors.fill: parent
        radius: Measures.headerCardRadius
        strokeWidth: Measures.strongStroke
        strokeColor: AppSettings.accent
        strokeEndColor: AppSettings.accentSecondary
        shadowColor: SystemColors.withOpacity(AppSettings.accent, 0.15)
        shadowRadius: 8
        shadowOffset: 3
    }

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: Measures.pageMargin
        anchors.rightMargin: Measures.pageMargin
        anchors.topMargin: card.verticalPadding
        anchors.bottomMargin: card.verticalPadding
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            spacing: Measures.groupSpacing

            // Takes the room the toolbar leaves, shrinking to fit it.
            Text {
                id: title
                objectName: "titleText"
                Layout.alignment: Qt.AlignTop
                Layout.fillWidth: true
                text: "Ledeboard"
                ScaledFont.size: Measures.titleTextSize
                ScaledFont.weight: Font.Bold
                color: SystemColors.primary
                maximumLineCount: 1
                fontSizeMode: Text.HorizontalFit
                minimumPointSize: font.pointSize * 0.6

                // Its width at full size, measured apart: the text's own measure follows its
                // fitting.
                TextMetrics {
                    id: titleMetrics
                    font: title.font
                    text: title.text
                }
            }
            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: Measures.rowSpacing
            }
            // Its buttons stand closer where at their regular spacing the title would keep less
            // than three quarters of its size (the row: the card less its padding of 16 on
            // each side; beside the title two spacings and the spacer's 8).
            ToolbarCapsule {
                objectName: "toolbarCapsule"
                compact: card.intendedWidth - 2 * Measures.pageMargin - regularWidth
                         - (2 * Measures.groupSpacing + Measures.rowSpacing)
                         < titleMetrics.advanceWidth * 0.75
                Layout.alignment: Qt.AlignTop
                controller: card.controller
                settingsAvailable: card.settingsAvailable
                onSettingsRequested: card.settingsRequested()
            }
        }

        // Under the title and the toolbar, so that it has the card's whole width.
        Text {
            objectName: "inProgressText"
            Layout.fillWidth: true
            Layout.topMargin: card.subtitleGap
            visible: card.controller.inProgressLine !== ""
            text: card.controller.inProgressLine
            ScaledFont.size: Measures.bodyTextSize
            ScaledFont.weight: Font.Medium
            wrapMode: Text.WordWrap
            color: SystemColors.secondary
        }

        // The search row slides in and out over 0.2 s, the card's height with it.
        Item {
            id: searchSlot
            objectName: "searchSlot"
            readonly property bool shown: card.available && card.controller.searchVisible
            Layout.fillWidth: true
            Layout.preferredHeight: shown ? searchRow.implicitHeight + card.partGap : 0
            visible: Layout.preferredHeight > 0
            clip: true
            Behavior on Layout.preferredHeight {
                NumberAnimation {
                    duration: Measures.slideDuration
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: [0.42, 0.0, 0.58, 1.0, 1.0, 1.0]
                }
            }

            SearchRow {
                id: searchRow
                objectName: "searchRow"
                visible: searchSlot.shown
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                controller: card.controller
            }
        }

        ResultSummary {
            objectName: "resultSummary"
            Layout.fillWidth: true
            Layout.topMargin: card.partGap
            visible: card.available && card.controller.searching
            controller: card.controller
        }
        StatusPicker {
            objectName: "statusPicker"
            Layout.fillWidth: true
            Layout.topMargin: card.partGap
            visible: card.available && !card.controller.searching
            controller: card.controller
        }
    }
}
