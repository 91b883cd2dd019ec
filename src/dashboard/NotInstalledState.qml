import QtQuick
import QtQuick.Layouts
import Ledeboard.ui
import Ledeboard.dashboard

// In place of the list when there is no Bear database: what to check, and a way to try again.
Item {
    id: state

    required property DashboardController controller

    ColumnLayout {
        anchors.centerIn: parent
        width: parent.width - 2 * Measures.stateMargin
        spacing: Measures.groupSpacing

        SymbolIcon {
            Layout.alignment: Qt.AlignHCenter
            name: "externaldrive.badge.questionmark"
            size: Measures.stateIconSize
            scaled: false
            color: SystemColors.secondary
        }
        Text {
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
            Layout.fillWidth: true
            text: state.controller.accessExplanation
            ScaledFont.size: Measures.bodyTextSize
            ScaledFont.scaled: false
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: SystemColors.secondary
        }

        Text {
            objectName: "notFoundPath"
            Layout.fillWidth: true
            visible: text !== ""
            text: state.controller.accessPath
            ScaledFont.size: Measures.detailTextSize
            ScaledFont.scaled: false
            elide: Text.ElideMiddle
            horizontalAlignment: Text.AlignHCenter
            color: SystemColors.secondary
        }

        Text {
            objectName: "notFoundHint"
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
        PushButton {
            objectName: "tryAgainButton"
            Layout.alignment: Qt.AlignHCenter
            text: "Try again"
            onClicked: state.controller.refresh()
        }
    }
}
