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
        width: parent.width - 40
        spacing: 10

        SymbolIcon {
            Layout.alignment: Qt.AlignHCenter
            name: "externaldrive.badge.questionmark"
            size: 38
            scaled: false
            color: SystemColors.secondary
        }
        Text {
            Layout.fillWidth: true
            text: state.controller.accessTitle
            font.pixelSize: 15
            font.bold: true
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: SystemColors.primary
        }
        Text {
            Layout.fillWidth: true
            text: state.controller.accessExplanation
            font.pixelSize: 13
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: SystemColors.secondary
        }

        Text {
            objectName: "notFoundPath"
            Layout.fillWidth: true
            visible: text !== ""
            text: state.controller.accessPath
            font.pixelSize: 12
            elide: Text.ElideMiddle
            horizontalAlignment: Text.AlignHCenter
            color: SystemColors.secondary
        }

        Text {
            objectName: "notFoundHint"
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            visible: text !== ""
            text: state.controller.accessHint
            ScaledFont.size: 11
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: SystemColors.secondary
        }
        PushButton {
            objectName: "tryAgainButton"
            Layout.alignment: Qt.AlignHCenter
            text: "Try again"
            onClicked: state.controller.refresh()
        }
    }
}
