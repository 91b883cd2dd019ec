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

    spacing: 6

    Label {
        Layout.leftMargin: 8
        text: section.title
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: SystemColors.primary
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: group.implicitHeight + 4
        radius: 8
        color: SystemColors.groupedFill
        border.color: SystemColors.hairline

        ColumnLayout {
            id: group

            x: 12
            y: 2
            width: parent.width - 24
            spacing: 0
        }
    }

    Label {
        Layout.leftMargin: 8
        Layout.fillWidth: true
        visible: section.footer !== ""
        text: section.footer
        wrapMode: Text.WordWrap
        font.pixelSize: 11
        color: SystemColors.secondary
    }
}
