import QtQuick
import QtQuick.Layouts
import Ledeboard.ui

// A row of a grouped form: at least 36 high, its items side by side and centred vertically, with
// a thin line above every row but the first of its section.
Item {
    id: row

    property bool first: false
    default property alias items: line.data

    Layout.fillWidth: true
    implicitHeight: Math.max(36, line.implicitHeight + 12)

    Rectangle {
        visible: !row.first
        width: row.width
        height: 1
        color: SystemColors.hairline
    }

    RowLayout {
        id: line

        anchors.fill: parent
        spacing: 8
    }
}
