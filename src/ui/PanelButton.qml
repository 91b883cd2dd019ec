import QtQuick
import QtQuick.Controls.Basic
import Ledeboard.ui

// A push button of the capture panel: white with a hairline border, or filled with the system
// accent when it is the form's default action. Tab reaches it; Space, Return or Enter press it
// (Return on a focused button is the button's, not the form's default action).
Button {
    id: button

    property bool isDefault: false

    font.pixelSize: 13
    implicitHeight: 24
    leftPadding: 14
    rightPadding: 14
    topPadding: 0
    bottomPadding: 0
    focusPolicy: Qt.TabFocus

    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    FocusRing {
        visible: button.visualFocus
        controlRadius: 5
    }

    contentItem: Text {
        text: button.text
        font: button.font
        color: button.isDefault ? SystemColors.textOn(SystemColors.controlAccent) : SystemColors.primary
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        radius: 5
        color: button.isDefault ? (button.pressed ? Qt.darker(SystemColors.controlAccent, 1.15)
                                                  : SystemColors.controlAccent)
                                : (button.pressed ? SystemColors.controlPressed : SystemColors.surface)
        border.color: button.isDefault ? SystemColors.clear : SystemColors.controlBorder
    }
}
