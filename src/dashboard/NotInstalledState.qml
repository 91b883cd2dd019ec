import QtQuick
import QtQuick.Layouts
import Ledeboard.ui
import Ledeboard.settings
import Ledeboard.dashboard

// In place of the list when there is no Bear database: what to check, and a way to try again.
Item {
    id: state

    required property DashboardController controller

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 10

        SymbolIcon {
            Layout.alignment: Qt.AlignHCenter
            name: "externaldrive.badge.questionmark"
            size: 38
            scaled: false
            color: SystemColors.secondary
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: "Couldn't find Bear's database"
            font.pixelSize: 15
            font.bold: true
            color: SystemColors.primary
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: "Make sure Bear is installed and has been opened at least once."
            font.pixelSize: 13
            color: SystemColors.secondary
        }
        StateButton {
            objectName: "tryAgainButton"
            Layout.alignment: Qt.AlignHCenter
            text: "Try again"
            onClicked: state.controller.refresh()
        }
    }
}
