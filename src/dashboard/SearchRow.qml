import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Ledeboard.ui
import Ledeboard.settings
import Ledeboard.dashboard

// The search field row: icon, the field bound to the controller's query, and the clear button, which
// stays in its place and shows only while the query holds a character. The row shows the focus
// ring while the field has the keyboard; the clear button is a tab stop while it shows.
Item {
    id: row

    required property DashboardController controller
    readonly property alias field: field

    implicitHeight: layout.implicitHeight + 14

    RoundedSurface {
        anchors.fill: parent
        radius: 10
        color: SystemColors.withOpacity(SystemColors.primary, 0.06)
    }

    FocusRing {
        visible: field.activeFocus
        controlRadius: 10
    }

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        anchors.topMargin: 7
        anchors.bottomMargin: 7
        spacing: 6

        SymbolIcon {
            name: "magnifyingglass"
            size: 13
            color: SystemColors.secondary
        }
        TextField {
            id: field
            objectName: "searchField"
            Layout.fillWidth: true
            padding: 0
            background: null
            placeholderText: "Search titles and note text\u2026"
            Accessible.name: "Search"
            placeholderTextColor: SystemColors.secondary
            color: SystemColors.primary
            selectByMouse: true
            ScaledFont.size: 13
            text: row.controller.query
            onTextEdited: row.controller.query = text
            Keys.onDownPressed: event => {
                event.accepted = row.controller.searching
                row.controller.focusNewStoryFromSearch()
            }
            // Escape leaves the search (hiding the row clears the query) and the field; the next
            // one is the window's.
            Keys.onEscapePressed: event => {
                if (!row.controller.searchVisible) {
                    event.accepted = false
                    return
                }
                row.controller.toggleSearch()
                focus = false
            }
        }
        AbstractButton {
            id: clearButton
            objectName: "clearButton"
            Accessible.role: Accessible.Button
            Accessible.name: "Clear search"
            focusPolicy: Qt.TabFocus
            padding: 0
            background: null
            opacity: row.controller.queryEmpty ? 0.0 : 1.0
            enabled: !row.controller.queryEmpty
            contentItem: SymbolIcon {
                name: "xmark.circle.fill"
                size: 13
                color: SystemColors.secondary
            }
            onClicked: row.controller.clearQuery()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()

            FocusRing {
                visible: clearButton.visualFocus
                controlRadius: height / 2
            }
        }
    }

    Connections {
        target: row.controller
        function onSearchVisibleChanged() {
            if (row.controller.searchVisible)
                field.forceActiveFocus()
        }
    }
}
