import QtQuick
import QtQuick.Layouts
import Ledeboard.ui
import Ledeboard.dashboard

// Shown instead of the status picker while searching: how many stories match, across statuses.
RowLayout {
    id: summary

    required property DashboardController controller

    spacing: Measures.itemSpacing

    SymbolIcon {
        name: "magnifyingglass"
        size: Measures.inlineIconSize
        color: SystemColors.secondary
    }
    Text {
        objectName: "resultSummaryText"
        text: summary.controller.resultSummary
        ScaledFont.size: Measures.bodyTextSize
        color: SystemColors.secondary
    }
    Item {
        Layout.fillWidth: true
    }
}
