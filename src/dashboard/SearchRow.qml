import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Ledeboard.ui
import Ledeboard.dashboard

// The search field row: icon, the field bound to the controller's query, and the clear button,
// which stays in its place and shows only while the query holds a character. The row shows the
// focus ring while the field has the keyboard; the clear button is a tab stop while it shows.
Item {
    id: row

    required property DashboardController controller
    readonly property alias field: field
    // The field's room inside its rounded box.
    readonly property real horizontalPadding: 10
    readonly property real verticalPadding: 7

    implicitHeight: layout.implicitHeight + 2 * verticalPadding

    RoundedSurface {
        anchors.fill: parent
        radius: Measures.searchFieldRadius
        color: SystemColors.withOpacity(SystemColors.primary, 0.06)
    }

    FocusRing {
        visible: field.activeFocus
        controlRadius: Measures.searchFieldRadius
    }

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.leftMargin: row.horizontalPadding
        anchors.rightMargin: row.horizontalPadding
        anchors.topMargin: row.verticalPadding
        anchors.bottomMargin: row.verticalPadding
        spacing: Measures.itemSpacing

        SymbolIcon {
            name: "magnifyingglass"
            size: Measures.inlineIconSize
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
            ScaledFont.size: Measures.bodyTextSize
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
                size: Measures.inlineIconSize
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
