import QtQuick
import QtQuick.Controls.Basic
import Ledeboard.ui
import Ledeboard.settings
import Ledeboard.dashboard

// An icon-only toolbar button: a symbol in the toolbar's scaled size, a tooltip naming its
// action, the pressed style and no focus ring.
AbstractButton {
    id: button

    property string symbol
    property color symbolColor: SystemColors.primary
    property string tooltip

    PressableButtonStyle.enabled: true
    focusPolicy: Qt.NoFocus
    padding: 0
    background: null
    contentItem: SymbolIcon {
        name: button.symbol
        size: 14
        color: button.symbolColor
    }

    // Followed only while the window is shown, so a reopened popover shows no tooltip left from
    // before.
    HoverHandler {
        id: hover
        enabled: button.Window.visibility !== Window.Hidden
    }
    ToolTip.visible: hover.hovered && tooltip !== ""
    ToolTip.text: tooltip
    ToolTip.delay: 600
}
