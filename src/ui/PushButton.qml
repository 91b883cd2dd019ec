import QtQuick
import QtQuick.Controls.Basic
import Ledeboard.ui

// The push button of every view: white with a hairline border, or, when `prominent` (the
// default action), filled with the system accent and lettered in the colour that reads on it.
// Fixed system font: the text size setting does not change it. Tab reaches it; Space, Return
// or Enter press it (Return on a focused button is the button's, not a form's default action).
Button {
    id: button

    property bool prominent: false

    font.pixelSize: 13
    focusPolicy: Qt.TabFocus
    leftPadding: 12
    rightPadding: 12
    topPadding: 4
    bottomPadding: 4

    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    FocusRing {
        visible: button.visualFocus
        controlRadius: 6
    }

    contentItem: Text {
        text: button.text
        font: button.font
        color: button.prominent ? SystemColors.textOn(SystemColors.controlAccent) : SystemColors.primary
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: RoundedSurface {
        implicitHeight: 24
        radius: 6
        color: button.prominent
               ? (button.pressed ? Qt.darker(SystemColors.controlAccent, 1.15) : SystemColors.controlAccent)
               : (button.pressed ? SystemColors.controlPressed : SystemColors.surface)
        strokeWidth: button.prominent ? 0 : 1
        strokeColor: SystemColors.controlBorder
    }
}
