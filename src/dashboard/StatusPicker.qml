import QtQuick
import Ledeboard.ui
import Ledeboard.settings
import Ledeboard.dashboard

// The segmented control of the three statuses, each with its count on one line, in the scaled
// font; the selected segment is tinted with the theme's accent. Where the three do not fit, their
// texts shrink to two thirds of their size, but never below their size at the smallest text
// size, before the labels are shortened. Choosing a segment selects it at once.
// The segments are named after the statuses, which never change; only their texts follow the
// counts.
SegmentedControl {
    id: picker

    required property DashboardController controller

    model: controller.statuses.map(entry => entry.status)
    labels: controller.segments.map(entry => entry.label)
    counts: controller.segments.map(entry => entry.count)
    leastFit: Math.min(1, Math.max(2 / 3, AppSettings.smallestFontScale / AppSettings.fontScale))
    currentIndex: model.indexOf(controller.selectedStatus)
    tint: AppSettings.accent
    textColor: SystemColors.primary
    chosenTextColor: AppSettings.textOnAccent
    ScaledFont.size: Measures.detailTextSize
    ScaledFont.weight: Font.Medium
    ScaledFont.scaled: true
    onActivated: index => picker.controller.selectedStatus = picker.model[index]
}
