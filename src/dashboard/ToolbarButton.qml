import QtQuick
import QtQuick.Controls.Basic
import Ledeboard.ui

// An icon-only toolbar button: a symbol in the toolbar's scaled size, a tooltip naming its
// action and the pressed style. Tab reaches it (a click leaves the focus where it was); then it
// shows the focus ring, and Space, Return or Enter press it.
AbstractButton {
    id: button

    property string symbol
    property color symbolColor: SystemColors.primary
    property string tooltip

    Accessible.role: Accessible.Button
    Accessible.name: tooltip
    PressableButtonStyle.enabled: true
    focusPolicy: Qt.TabFocus
    padding: 0
    background: null
    contentItem: SymbolIcon {
        name: button.symbol
        size: Measures.toolbarIconSize
        color: button.symbolColor
    }

    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    FocusRing {
        visible: button.visualFocus
        controlRadius: height / 2
    }

    // Followed only while the window is shown, so a reopened popover shows no tooltip left from
    // before.
    HoverHandler {
        id: hover
        enabled: button.Window.visibility !== Window.Hidden
    }
    ToolTip.visible: hover.hovered && tooltip !== ""
    ToolTip.text: tooltip
    ToolTip.delay: Measures.tooltipDelay
}
