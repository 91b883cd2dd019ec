import QtQuick
import QtQuick.Layouts
import Ledeboard.ui
import Ledeboard.dashboard

// Above the list after a failed read: why the stories shown may be out of date, wrapped onto as
// many lines as it takes, and a way to read again.
Item {
    id: line

    required property DashboardController controller

    implicitHeight: row.implicitHeight

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: Measures.rowSpacing

        Text {
            objectName: "readFailureText"
            Layout.fillWidth: true
            text: line.controller.readFailureLine
            wrapMode: Text.WordWrap
            ScaledFont.size: Measures.detailTextSize
            ScaledFont.scaled: false
            color: SystemColors.secondary
        }
        PushButton {
            objectName: "readFailureTryAgain"
            text: "Try again"
            onClicked: line.controller.refresh()
        }
    }
}
