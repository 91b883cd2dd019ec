import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Ledeboard.ui
import Ledeboard.settings

// Bear's library: the database read now and what chose it, "Choose…" to pick a database.sqlite
// (its -wal and -shm files beside it are read with it) and "Use Default" to go back to Bear's
// own place. The long path wraps anywhere rather than being cut.
FormSection {
    id: section

    // Between the path and what chose it.
    readonly property real lineGap: 2

    title: "Bear's Library"

    FormRow {
        first: true

        ColumnLayout {
            Layout.fillWidth: true
            Layout.topMargin: Measures.itemSpacing
            Layout.bottomMargin: Measures.itemSpacing
            spacing: section.lineGap

            Label {
                objectName: "libraryPath"
                Layout.fillWidth: true
                text: LibraryChoice.path
                wrapMode: Text.WrapAnywhere
                ScaledFont.size: Measures.detailTextSize
                ScaledFont.scaled: false
                color: SystemColors.primary
            }
            Label {
                objectName: "librarySource"
                Layout.fillWidth: true
                text: LibraryChoice.sourceText
                wrapMode: Text.WordWrap
                ScaledFont.size: Measures.captionTextSize
                ScaledFont.scaled: false
                color: SystemColors.secondary
            }
        }
        PushButton {
            objectName: "chooseLibrary"
            Layout.alignment: Qt.AlignVCenter
            text: "Choose\u2026"
            Accessible.name: "Choose Bear's database"
            onClicked: LibraryChoice.choose()
        }
        PushButton {
            objectName: "defaultLibrary"
            Layout.alignment: Qt.AlignVCenter
            visible: LibraryChoice.chosen
            text: "Use Default"
            Accessible.name: "Use Bear's own place"
            onClicked: LibraryChoice.useDefault()
        }
    }

    Label {
        objectName: "libraryNote"
        Layout.fillWidth: true
        Layout.bottomMargin: Measures.rowSpacing
        visible: text !== ""
        text: LibraryChoice.note
        wrapMode: Text.Wrap
        ScaledFont.size: Measures.footnoteTextSize
        ScaledFont.scaled: false
        color: SystemColors.secondary
    }
}
