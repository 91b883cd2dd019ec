import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Ledeboard.ui
import Ledeboard.settings
import Ledeboard.dashboard

// One story: title and facts (status, beat chip, date) that open the note when clicked, and the
// "Change status" menu. The card only signals; the dashboard decides what opening and moving do.
// The list marks the card its keys act on with `keyboardCurrent`, which shows the focus ring.
Item {
    id: card

    property string noteId
    property string noteTitle
    property string noteStatus
    property string noteStatusLabel
    property string noteBeat
    property string noteBeatLabel
    property string noteDate
    property bool showStatus: false
    // The statuses the menu offers, in order: [{ status, title }].
    property var statusChoices: []
    property bool keyboardCurrent: false
    // Given the keyboard back when the menu closes, once a key opened it.
    property Item focusAfterMenu: null
    // The "Change status" menu, made on its first opening: a list shows many cards and opens
    // few menus.
    property Menu statusMenu: null
    readonly property bool hovering: hover.hovered
    // Hover (the border and the tooltips) is followed only while the window is shown: a window
    // hidden under the pointer gets no leave event, and would show both again when it reopens.
    readonly property bool tracksHover: Window.visibility !== Window.Hidden

    signal open
    signal move(string status)
    signal copyLink
    signal copyTitle

    // Choosing the status the story already has does nothing.
    function chooseStatus(status) {
        if (status !== noteStatus)
            move(status)
    }

    // Opens the "Change status" menu from the keyboard: under its button, the first status
    // highlighted; `returnFocusTo` takes the keyboard back when the menu closes.
    function openStatusMenu(returnFocusTo) {
        focusAfterMenu = returnFocusTo
        popupStatusMenu()
        statusMenu.currentIndex = 0
    }

    function popupStatusMenu() {
        if (!statusMenu)
            statusMenu = statusMenuComponent.createObject(menuButton)
        statusMenu.popup(menuButton, 0, menuButton.height + 2)
    }

    implicitHeight: row.implicitHeight + 20

    // Read as its title, status and beat.
    Accessible.role: Accessible.ListItem
    Accessible.name: [noteTitle, noteStatusLabel, noteBeatLabel].filter(part => part !== "").join(", ")

    HoverHandler {
        id: hover
        enabled: card.tracksHover
    }

    CardSurface {
        id: surface
        objectName: "cardSurface"
        anchors.fill: parent
        radius: 12
        strokeWidth: 1
        strokeColor: SystemColors.withOpacity(AppSettings.accent, card.hovering ? 0.5 : 0.12)
    }
    FocusRing {
        visible: card.keyboardCurrent
        controlRadius: surface.radius
    }
    RoundedSurface {
        objectName: "accentBar"
        x: 0
        y: 8
        width: 3
        height: parent.height - 16
        radius: 2
        color: AppSettings.accent
        endColor: AppSettings.accentSecondary
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.topMargin: 10
        anchors.bottomMargin: 10
        spacing: 10

        AbstractButton {
            id: openButton
            objectName: "openButton"
            Accessible.role: Accessible.Button
            Accessible.name: "Open in Bear"
            Accessible.description: card.noteTitle
            Layout.fillWidth: true
            focusPolicy: Qt.NoFocus
            padding: 0
            background: Item {}
            onClicked: card.open()
            HoverHandler {
                id: openHover
                enabled: card.tracksHover
            }
            ToolTip.visible: openHover.hovered
            ToolTip.text: "Open in Bear"
            ToolTip.delay: 800

            contentItem: ColumnLayout {
                spacing: 6

                Text {
                    objectName: "cardTitle"
                    Layout.fillWidth: true
                    text: card.noteTitle
                    ScaledFont.size: 13
                    ScaledFont.weight: Font.DemiBold
                    color: SystemColors.primary
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }
                // Status, beat and date side by side, the next going to a line of its own
                // when the card is too narrow for them all. Each is as tall as the chip, so
                // that a line of them is centred on it.
                Flow {
                    objectName: "factsRow"
                    Layout.fillWidth: true
                    spacing: 8

                    Row {
                        objectName: "statusFact"
                        visible: card.showStatus
                        height: beatChip.implicitHeight
                        spacing: 4
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 6
                            height: 6
                            radius: 3
                            color: StatusDot.color(card.noteStatus)
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: card.noteStatusLabel
                            ScaledFont.size: 11
                            ScaledFont.weight: Font.Medium
                            color: SystemColors.secondary
                        }
                    }
                    Item {
                        id: beatChip
                        objectName: "beatChip"
                        visible: card.noteBeat !== ""
                        width: chipText.implicitWidth + 12
                        height: implicitHeight
                        implicitHeight: chipText.implicitHeight + 4
                        RoundedSurface {
                            anchors.fill: parent
                            radius: height / 2
                            color: AppSettings.chipFill
                        }
                        Text {
                            id: chipText
                            anchors.centerIn: parent
                            text: card.noteBeatLabel
                            ScaledFont.size: 11
                            ScaledFont.weight: Font.Medium
                            color: AppSettings.chipText
                        }
                    }
                    Text {
                        objectName: "cardDate"
                        visible: card.noteDate !== ""
                        height: beatChip.implicitHeight
                        verticalAlignment: Text.AlignVCenter
                        text: card.noteDate
                        ScaledFont.size: 11
                        color: SystemColors.secondary
                    }
                }
            }
        }

        AbstractButton {
            id: menuButton
            objectName: "statusMenuButton"
            Accessible.role: Accessible.Button
            Accessible.name: "Change status"
            Accessible.description: card.noteTitle
            focusPolicy: Qt.NoFocus
            padding: 0
            background: null
            contentItem: SymbolIcon {
                name: "ellipsis.circle"
                size: 15
                color: SystemColors.secondary
            }
            onClicked: card.popupStatusMenu()
            HoverHandler {
                id: menuHover
                enabled: card.tracksHover
            }
            ToolTip.visible: menuHover.hovered
            ToolTip.text: "Change status"
            ToolTip.delay: 600

            Component {
                id: statusMenuComponent

                Menu {
                    id: menu
                    objectName: "statusMenu"
                    onClosed: {
                        const focusAfter = card.focusAfterMenu
                        card.focusAfterMenu = null
                        if (focusAfter)
                            focusAfter.forceActiveFocus()
                    }

                    Instantiator {
                        model: card.statusChoices
                        delegate: CheckmarkMenuItem {
                            required property var modelData
                            objectName: "statusItem_" + modelData.status
                            text: modelData.title
                            checkmark: modelData.status === card.noteStatus
                            // Closed before the move, which may take this card out of the list.
                            onTriggered: {
                                const chosen = modelData.status
                                menu.close()
                                card.chooseStatus(chosen)
                            }
                        }
                        onObjectAdded: (index, object) => menu.insertItem(index, object)
                        onObjectRemoved: (index, object) => menu.removeItem(object)
                    }

                    MenuSeparator {}
                    CheckmarkMenuItem {
                        objectName: "copyLinkItem"
                        text: "Copy Link"
                        onTriggered: card.copyLink()
                    }
                    CheckmarkMenuItem {
                        objectName: "copyTitleItem"
                        text: "Copy Title"
                        onTriggered: card.copyTitle()
                    }
                }
            }
        }
    }
}
