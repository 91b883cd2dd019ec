import QtQuick
import QtQuick.Layouts
import Ledeboard.ui
import Ledeboard.settings
import Ledeboard.dashboard

// In place of the list when the system withholds access to Bear's database: what to grant and
// where, with a way to the settings and a refresh.
Item {
    id: state

    required property DashboardController controller

    ColumnLayout {
        anchors.centerIn: parent
        width: parent.width - 40
        spacing: 12

        SymbolIcon {
            Layout.alignment: Qt.AlignHCenter
            name: "lock.shield"
            size: 38
            scaled: false
            color: SystemColors.secondary
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: "Ledeboard needs Full Disk Access"
            font.pixelSize: 15
            font.bold: true
            color: SystemColors.primary
        }
        Text {
            objectName: "accessExplanation"
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            text: "macOS is blocking access to Bear's notes. Grant Ledeboard Full Disk Access, then return here and refresh."
            font.pixelSize: 13
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: SystemColors.secondary
        }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 10
            StateButton {
                objectName: "openSettingsButton"
                text: "Open Settings"
                prominent: true
                onClicked: state.controller.openFullDiskAccessSettings()
            }
            StateButton {
                objectName: "refreshButton"
                text: "Refresh"
                onClicked: state.controller.refresh()
            }
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: "System Settings \u2192 Privacy & Security \u2192 Full Disk Access"
            ScaledFont.size: 11
            color: SystemColors.tertiary
        }
    }
}
