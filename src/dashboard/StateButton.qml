import QtQuick
import QtQuick.Controls.Basic
import Ledeboard.ui
import Ledeboard.settings
import Ledeboard.dashboard

// A push button of the access states in the platform's light look: the default bordered style,
// or with `prominent` filled with the system accent colour. Fixed system font: the text size
// setting does not change it. Tab reaches it; Space, Return or Enter press it.
Button {
    id: button

    property bool prominent: false

    focusPolicy: Qt.TabFocus
    leftPadding: 12
    rightPadding: 12
    topPadding: 4
    bottomPadding: 4
    font.pixelSize: 13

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
               : (button.pressed ? SystemColors.stateButtonPressed : SystemColors.surface)
        strokeWidth: button.prominent ? 0 : 0.5
        strokeColor: SystemColors.withOpacity(SystemColors.primary, 0.25)
    }
}
