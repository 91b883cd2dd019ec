import QtQuick
import QtQuick.Layouts
import Ledeboard.ui
import Ledeboard.settings
import Ledeboard.dashboard

// In place of the list when Bear's database cannot be read: why, in the platform's words, with a
// way to the cure (the privacy settings, or the database's folder) and a refresh.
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
            objectName: "accessTitle"
            Layout.fillWidth: true
            text: state.controller.accessTitle
            font.pixelSize: 15
            font.bold: true
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: SystemColors.primary
        }
        Text {
            objectName: "accessExplanation"
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            text: state.controller.accessExplanation
            font.pixelSize: 13
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: SystemColors.secondary
        }
        Text {
            objectName: "accessPath"
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            visible: text !== ""
            text: state.controller.accessPath
            font.pixelSize: 12
            elide: Text.ElideMiddle
            horizontalAlignment: Text.AlignHCenter
            color: SystemColors.secondary
        }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 10
            PushButton {
                objectName: "accessActionButton"
                text: state.controller.accessActionLabel
                prominent: true
                onClicked: state.controller.openAccessHelp()
            }
            PushButton {
                objectName: "refreshButton"
                text: "Refresh"
                onClicked: state.controller.refresh()
            }
        }
        Text {
            objectName: "accessHint"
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
    }
}
