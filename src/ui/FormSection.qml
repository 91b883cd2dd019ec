import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Ledeboard.ui

// One section of a grouped form: a header, the rows in a rounded group, and an optional footer
// under the group. Rows are given as children and are separated by thin lines.
ColumnLayout {
    id: section

    property string title
    property string footer
    default property alias rows: group.data
    // The header's and footer's indent, and the rows' inset and padding within the group.
    readonly property real textInset: 8
    readonly property real rowInset: 12
    readonly property real groupPadding: 2

    spacing: Measures.itemSpacing

    Label {
        Layout.leftMargin: section.textInset
        text: section.title
        ScaledFont.size: Measures.bodyTextSize
        ScaledFont.weight: Font.DemiBold
        ScaledFont.scaled: false
        color: SystemColors.primary
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: group.implicitHeight + 2 * section.groupPadding
        radius: Measures.groupRadius
        color: SystemColors.groupedFill
        border.color: SystemColors.hairline

        ColumnLayout {
            id: group

            x: section.rowInset
            y: section.groupPadding
            width: parent.width - 2 * section.rowInset
            spacing: 0
        }
    }

    Label {
        Layout.leftMargin: section.textInset
        Layout.fillWidth: true
        visible: section.footer !== ""
        text: section.footer
        wrapMode: Text.WordWrap
        ScaledFont.size: Measures.captionTextSize
        ScaledFont.scaled: false
        color: SystemColors.secondary
    }
}
