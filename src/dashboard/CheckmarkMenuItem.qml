import QtQuick
import QtQuick.Controls.Basic
import Ledeboard.ui
import Ledeboard.settings
import Ledeboard.dashboard

// A menu item whose image is the "checkmark" symbol when `checkmark` is set, and none otherwise.
MenuItem {
    id: item

    property bool checkmark: false

    implicitHeight: 24
    contentItem: Row {
        spacing: 6
        leftPadding: 4
        SymbolIcon {
            objectName: "checkmarkIcon"
            anchors.verticalCenter: parent.verticalCenter
            width: 14
            name: "checkmark"
            size: 12
            scaled: false
            opacity: item.checkmark ? 1.0 : 0.0
            color: item.highlighted ? SystemColors.surface : SystemColors.primary
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: item.text
            font.pixelSize: 13
            color: item.highlighted ? SystemColors.surface : SystemColors.primary
        }
    }
    background: Rectangle {
        radius: 4
        color: item.highlighted ? SystemColors.controlAccent : SystemColors.clear
    }
}
