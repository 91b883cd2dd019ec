import QtQuick
import QtQuick.Layouts
import Ledeboard.ui
import Ledeboard.settings
import Ledeboard.dashboard

// Shown instead of the status picker while searching: how many stories match, across statuses.
RowLayout {
    id: summary

    required property DashboardController controller

    spacing: 6

    SymbolIcon {
        name: "magnifyingglass"
        size: 13
        color: SystemColors.secondary
    }
    Text {
        objectName: "resultSummaryText"
        text: summary.controller.resultSummary
        ScaledFont.size: 13
        color: SystemColors.secondary
    }
    Item {
        Layout.fillWidth: true
    }
}
