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

    ScaledFont.size: Measures.bodyTextSize
    ScaledFont.scaled: false
    focusPolicy: Qt.TabFocus
    leftPadding: Measures.controlHorizontalPadding
    rightPadding: Measures.controlHorizontalPadding
    topPadding: Measures.controlVerticalPadding
    bottomPadding: Measures.controlVerticalPadding

    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    FocusRing {
        visible: button.visualFocus
        controlRadius: Measures.controlRadius
    }

    contentItem: Text {
        text: button.text
        font: button.font
        color: button.prominent ? SystemColors.textOn(SystemColors.controlAccent) : SystemColors.primary
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: RoundedSurface {
        implicitHeight: Measures.controlHeight
        radius: Measures.controlRadius
        color: button.prominent
               ? (button.pressed ? Qt.darker(SystemColors.controlAccent, 1.15) : SystemColors.controlAccent)
               : (button.pressed ? SystemColors.controlPressed : SystemColors.surface)
        strokeWidth: button.prominent ? 0 : Measures.hairline
        strokeColor: SystemColors.controlBorder
    }
}
