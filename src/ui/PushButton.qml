import QtQuick
import QtQuick.Controls.Basic
import Ledeboard.ui

// The push button of every view: white with a hairline border, or, when `prominent` (the
// default action), filled with the system accent and lettered in the colour that reads on it.
// Fixed system font: the text size setting does not change it.
Button {
    id: button

    property bool prominent: false

    font.pixelSize: 13
    leftPadding: 12
    rightPadding: 12
    topPadding: 4
    bottomPadding: 4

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
