import QtQuick
import QtQuick.Controls.Basic
import Ledeboard.ui
import Ledeboard.settings
import Ledeboard.dashboard

// The tag-icon menu of the toolbar: "All Beats", a divider, then every available beat; the
// chosen one carries the check mark. Opened from the keyboard, the menu gives the keyboard back
// to its button when it closes, after a choice or Escape.
ToolbarButton {
    id: button

    required property DashboardController controller

    symbol: controller.beatMenuSymbol
    symbolColor: controller.beatFilterSet ? AppSettings.accent : SystemColors.primary
    tooltip: controller.beatMenuTooltip
    onClicked: menu.popup(button, 0, button.height + Measures.tightSpacing)

    function choose(item) {
        if (item.allBeats)
            controller.chooseAllBeats()
        else
            controller.chooseBeat(item.beat)
    }

    // The button had the keyboard when the menu opened.
    property bool focusAfterMenu: false

    Menu {
        id: menu
        objectName: "beatMenuPopup"
        onAboutToShow: button.focusAfterMenu = button.activeFocus
        onClosed: {
            if (button.focusAfterMenu)
                button.forceActiveFocus(Qt.TabFocusReason)
            button.focusAfterMenu = false
        }

        MenuSeparator {}
        Instantiator {
            model: button.controller.beatMenuItems
            delegate: CheckmarkMenuItem {
                required property var modelData
                objectName: modelData.allBeats ? "beatItem_all" : "beatItem_" + modelData.beat
                text: modelData.title
                checkmark: modelData.checked
                // Closed before the choice: choosing rebuilds these items, and an item removed
                // while it reports its trigger would leave the menu open.
                onTriggered: {
                    const chosen = modelData
                    menu.close()
                    button.choose(chosen)
                }
            }
            onObjectAdded: (index, object) => menu.insertItem(index + (index > 0 ? 1 : 0), object)
            onObjectRemoved: (index, object) => menu.removeItem(object)
        }
    }
}
