import QtQuick
import QtQuick.Layouts
import Ledeboard.ui

// A row of a grouped form: at least the form row height, its items side by side and centred
// vertically, with a thin line above every row but the first of its section.
Item {
    id: row

    property bool first: false
    default property alias items: line.data

    Layout.fillWidth: true
    implicitHeight: Math.max(Measures.formRowHeight, line.implicitHeight + 2 * Measures.itemSpacing)

    Rectangle {
        visible: !row.first
        width: row.width
        height: Measures.hairline
        color: SystemColors.hairline
    }

    RowLayout {
        id: line

        anchors.fill: parent
        spacing: Measures.rowSpacing
    }
}
