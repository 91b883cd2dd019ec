import QtQuick
import QtQuick.Controls.Basic
import Ledeboard.ui
import Ledeboard.dashboard

// The cards of the displayed stories, built lazily as they scroll into view; the empty-list
// state when there are none. The list is one tab stop: Up and Down move the highlighted card
// (the list scrolls to keep it in view), Return or Enter open it in Bear, and the Menu key or
// Shift+F10 open its "Change status" menu. Each time its window is shown the list starts at its
// newest story with the highlight on it, unless the user scrolled it away from there (dragging,
// the wheel or the scroll bar): that place is kept.
ListView {
    id: list

    required property DashboardController controller
    // Room kept free under the last card for what the dashboard lays over the list's foot. A
    // list shown to its end when the room grows follows its end while the room is kept (and
    // until the user scrolls), so its last card stays clear.
    property real reservedBottom: 0
    property real reservedBefore: 0
    property bool followsEnd: false
    // The user has scrolled the list away from its beginning and not back.
    property bool keptPlace: false
    // Above the first card, and above the empty-list state.
    readonly property real firstCardTop: 4
    readonly property real emptyStateTop: 60

    function returnToTop() {
        if (keptPlace || count === 0)
            return
        if (currentIndex !== 0)
            currentIndex = 0
        if (!atYBeginning)
            positionViewAtBeginning()
    }

    clip: true
    spacing: Measures.rowSpacing
    leftMargin: Measures.pageMargin
    rightMargin: Measures.pageMargin
    bottomMargin: Measures.pageMargin + reservedBottom
    boundsBehavior: Flickable.StopAtBounds
    model: controller.displayedNotes
    ScrollBar.vertical: ScrollBar {
        onPressedChanged: {
            if (pressed)
                list.keptPlace = true
            else
                list.keptPlace = !list.atYBeginning
        }
    }
    function keepEnd() {
        if (followsEnd && contentHeight + topMargin + bottomMargin > height)
            contentY = originY + contentHeight + bottomMargin - height
    }
    onReservedBottomChanged: {
        const endBefore = originY + contentHeight + Measures.pageMargin + reservedBefore - height
        reservedBefore = reservedBottom
        if (reservedBottom <= 0)
            followsEnd = false
        else if (followsEnd || (contentY > originY - topMargin && contentY >= endBefore - 1))
            followsEnd = true
        Qt.callLater(keepEnd)
    }
    onContentHeightChanged: {
        if (followsEnd)
            Qt.callLater(keepEnd)
    }
    onMovementStarted: {
        keptPlace = true
        followsEnd = false
    }
    onMovementEnded: keptPlace = !atYBeginning
    activeFocusOnTab: count > 0 || activeFocus

    Keys.onReturnPressed: event => openCurrent(event)
    Keys.onEnterPressed: event => openCurrent(event)
    Keys.onPressed: event => {
        if (!MenuKey.opensContextMenu(event.key, event.modifiers) || !currentItem)
            return
        event.accepted = true
        currentItem.openStatusMenu(list)
    }

    function openCurrent(event) {
        event.accepted = currentItem !== null
        if (currentItem)
            controller.openNote(currentItem.noteId)
    }

    // Another status starts at its newest story, which the keys then start from too.
    Connections {
        target: list.controller
        function onSelectedStatusChanged() {
            list.keptPlace = false
            list.returnToTop()
        }
    }
    Connections {
        target: list.Window.window
        function onVisibleChanged() {
            if (list.Window.window.visible)
                list.returnToTop()
        }
    }
    header: Item {
        width: list.width - list.leftMargin - list.rightMargin
        height: list.count === 0 ? emptyState.implicitHeight + list.emptyStateTop : list.firstCardTop
        EmptyListState {
            id: emptyState
            objectName: "emptyListState"
            visible: list.count === 0
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            controller: list.controller
        }
    }

    // While searching, the results end with "New story “<query>”"; with no results the empty
    // state offers it instead.
    footer: Item {
        width: list.width - list.leftMargin - list.rightMargin
        height: newStory.visible ? newStory.implicitHeight + list.spacing : 0
        NewStoryRow {
            id: newStory
            objectName: "newStoryRow"
            visible: list.controller.searching && list.count > 0
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            controller: list.controller
        }
    }

    delegate: NoteCard {
        required property string storyId
        required property string title
        required property string status
        required property string statusLabel
        required property string beat
        required property string beatLabel
        required property string dateText

        width: list.width - list.leftMargin - list.rightMargin
        noteId: storyId
        noteTitle: title
        noteStatus: status
        noteStatusLabel: statusLabel
        noteBeat: beat
        noteBeatLabel: beatLabel
        noteDate: dateText
        showStatus: list.controller.searching
        keyboardCurrent: ListView.isCurrentItem && list.activeFocus
        statusChoices: list.controller.statuses
        onOpen: list.controller.openNote(noteId)
        onMove: status => list.controller.moveNote(noteId, status)
        onCopyLink: list.controller.copyLink(noteId)
        onCopyTitle: list.controller.copyTitle(noteId)
    }
}
