import QtQuick
import QtQuick.Layouts
import Ledeboard.ui
import Ledeboard.dashboard

// In place of the list when Bear's database cannot be read: why, in the platform's words, with a
// way to the cure (the privacy settings, or the database's folder) and a refresh.
Item {
    id: state

    required property DashboardController controller

    ColumnLayout {
        anchors.centerIn: parent
        width: parent.width - 2 * Measures.stateMargin
        spacing: Measures.blockSpacing

        SymbolIcon {
            Layout.alignment: Qt.AlignHCenter
            name: "lock.shield"
            size: Measures.stateIconSize
            scaled: false
            color: SystemColors.secondary
        }
        Text {
            objectName: "accessTitle"
            Layout.fillWidth: true
            text: state.controller.accessTitle
            ScaledFont.size: Measures.stateTitleTextSize
            ScaledFont.weight: Font.Bold
            ScaledFont.scaled: false
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: SystemColors.primary
        }
        Text {
            objectName: "accessExplanation"
            Layout.fillWidth: true
            Layout.leftMargin: Measures.stateTextInset
            Layout.rightMargin: Measures.stateTextInset
            text: state.controller.accessExplanation
            ScaledFont.size: Measures.bodyTextSize
            ScaledFont.scaled: false
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: SystemColors.secondary
        }
        Text {
            objectName: "accessPath"
            Layout.fillWidth: true
            Layout.leftMargin: Measures.stateTextInset
            Layout.rightMargin: Measures.stateTextInset
            visible: text !== ""
            text: state.controller.accessPath
            ScaledFont.size: Measures.detailTextSize
            ScaledFont.scaled: false
            elide: Text.ElideMiddle
            horizontalAlignment: Text.AlignHCenter
            color: SystemColors.secondary
        }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: Measures.groupSpacing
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
            Layout.leftMargin: Measures.stateTextInset
            Layout.rightMargin: Measures.stateTextInset
            visible: text !== ""
            text: state.controller.accessHint
            ScaledFont.size: Measures.captionTextSize
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: SystemColors.secondary
        }
    }
}
