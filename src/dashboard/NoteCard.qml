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
    // The accent bar at the card's left edge, the status dot, the beat chip's room above and
    // below its text, and the status menu's distance below its button.
    readonly property real accentBarInset: 8
    readonly property real accentBarWidth: 3
    readonly property real accentBarRadius: 2
    readonly property real statusDotSize: 6
    readonly property real chipVerticalPadding: 2
    readonly property real menuGap: 2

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
        statusMenu.popup(menuButton, 0, menuButton.height + menuGap)
    }

    implicitHeight: row.implicitHeight + 2 * Measures.cardVerticalPadding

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
        radius: Measures.cardRadius
        strokeWidth: Measures.hairline
        strokeColor: SystemColors.withOpacity(AppSettings.accent,
                                              card.hovering ? Measures.hoveredCardStrokeOpacity
                                                            : Measures.cardStrokeOpacity)
    }
    FocusRing {
        visible: card.keyboardCurrent
        controlRadius: surface.radius
    }
    RoundedSurface {
        objectName: "accentBar"
        x: 0
        y: card.accentBarInset
        width: card.accentBarWidth
        height: parent.height - 2 * card.accentBarInset
        radius: card.accentBarRadius
        color: AppSettings.accent
        endColor: AppSettings.accentSecondary
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: Measures.cardHorizontalPadding
        anchors.rightMargin: Measures.cardHorizontalPadding
        anchors.topMargin: Measures.cardVerticalPadding
        anchors.bottomMargin: Measures.cardVerticalPadding
        spacing: Measures.groupSpacing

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
            ToolTip.delay: Measures.tooltipDelay

            contentItem: ColumnLayout {
                spacing: Measures.itemSpacing

                Text {
                    objectName: "cardTitle"
                    Layout.fillWidth: true
                    text: card.noteTitle
                    ScaledFont.size: Measures.bodyTextSize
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
                    spacing: Measures.rowSpacing

                    Row {
                        objectName: "statusFact"
                        visible: card.showStatus
                        height: beatChip.implicitHeight
                        spacing: Measures.tightSpacing
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: card.statusDotSize
                            height: card.statusDotSize
                            radius: card.statusDotSize / 2
                            color: StatusDot.color(card.noteStatus)
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: card.noteStatusLabel
                            ScaledFont.size: Measures.captionTextSize
                            ScaledFont.weight: Font.Medium
                            color: SystemColors.secondary
                        }
                    }
                    Item {
                        id: beatChip
                        objectName: "beatChip"
                        visible: card.noteBeat !== ""
                        width: chipText.implicitWidth + 2 * Measures.itemSpacing
                        height: implicitHeight
                        implicitHeight: chipText.implicitHeight + 2 * card.chipVerticalPadding
                        RoundedSurface {
                            anchors.fill: parent
                            radius: height / 2
                            color: AppSettings.chipFill
                        }
                        Text {
                            id: chipText
                            anchors.centerIn: parent
                            text: card.noteBeatLabel
                            ScaledFont.size: Measures.captionTextSize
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
                        ScaledFont.size: Measures.captionTextSize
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
                size: Measures.cardMenuIconSize
                color: SystemColors.secondary
            }
            onClicked: card.popupStatusMenu()
            HoverHandler {
                id: menuHover
                enabled: card.tracksHover
            }
            ToolTip.visible: menuHover.hovered
            ToolTip.text: "Change status"
            ToolTip.delay: Measures.tooltipDelay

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
