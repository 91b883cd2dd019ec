import QtQuick
import QtQuick.Controls.Basic
import Ledeboard.ui

// A menu item whose image is the "checkmark" symbol when `checkmark` is set, and none otherwise.
MenuItem {
    id: item

    property bool checkmark: false
    // The column the checkmark is drawn in, whether shown or not.
    readonly property real checkmarkWidth: 14

    implicitHeight: Measures.controlHeight
    contentItem: Row {
        spacing: Measures.itemSpacing
        leftPadding: Measures.tightSpacing
        SymbolIcon {
            objectName: "checkmarkIcon"
            anchors.verticalCenter: parent.verticalCenter
            width: item.checkmarkWidth
            name: "checkmark"
            size: Measures.menuCheckmarkSize
            scaled: false
            opacity: item.checkmark ? 1.0 : 0.0
            color: item.highlighted ? SystemColors.surface : SystemColors.primary
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: item.text
            ScaledFont.size: Measures.bodyTextSize
            ScaledFont.scaled: false
            color: item.highlighted ? SystemColors.surface : SystemColors.primary
        }
    }
    background: Rectangle {
        radius: Measures.menuItemRadius
        color: item.highlighted ? SystemColors.controlAccent : SystemColors.clear
    }
}
