import QtQuick
import QtQuick.Layouts
import Ledeboard.ui
import Ledeboard.settings
import Ledeboard.dashboard

// In place of the list on a first run away from the Mac, when there is no database where
// Ledeboard looks: that Bear's library is a copy synced to this computer, the path looked at
// (wrapped, never cut), and the ways on: choosing the copy's database, or the sample library.
Item {
    id: state

    required property DashboardController controller
    // The explanation's and the path's indent from the column's sides.
    readonly property real textInset: 12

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
            objectName: "welcomeTitle"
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
            objectName: "welcomeExplanation"
            Layout.fillWidth: true
            Layout.leftMargin: state.textInset
            Layout.rightMargin: state.textInset
            text: state.controller.accessExplanation
            ScaledFont.size: Measures.bodyTextSize
            ScaledFont.scaled: false
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: SystemColors.secondary
        }
        Text {
            objectName: "welcomePath"
            Layout.fillWidth: true
            Layout.leftMargin: state.textInset
            Layout.rightMargin: state.textInset
            visible: text !== ""
            text: state.controller.accessPath
            ScaledFont.size: Measures.detailTextSize
            ScaledFont.scaled: false
            wrapMode: Text.WrapAnywhere
            horizontalAlignment: Text.AlignHCenter
            color: SystemColors.secondary
        }

        // The buttons one under the other, as wide as the widest.
        ColumnLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: Measures.itemSpacing
            Layout.fillWidth: false
            Layout.preferredWidth: Math.min(parent.width, Math.max(choose.implicitWidth,
                                                                   sample.implicitWidth))
            spacing: Measures.rowSpacing

            PushButton {
                id: choose
                objectName: "chooseDatabaseButton"
                Layout.fillWidth: true
                text: "Choose Bear's database\u2026"
                prominent: true
                onClicked: LibraryChoice.choose()
            }
            PushButton {
                id: sample
                objectName: "sampleLibraryButton"
                Layout.fillWidth: true
                visible: state.controller.sampleLibraryAvailable
                text: "Try the sample library"
                onClicked: state.controller.trySampleLibrary()
            }
            PushButton {
                objectName: "welcomeTryAgain"
                Layout.fillWidth: true
                text: "Try again"
                onClicked: state.controller.refresh()
            }
        }
    }
}
