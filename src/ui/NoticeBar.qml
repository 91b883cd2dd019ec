import QtQuick
import Ledeboard.ui

// Shows a Notice as a dark rounded bar with wrapped white text; a click dismisses it.
Rectangle {
    id: bar

    required property Notice notice

    visible: notice.shown
    radius: 8
    color: SystemColors.noticeBackground
    implicitWidth: 300
    implicitHeight: message.implicitHeight + 16

    Text {
        id: message

        objectName: "noticeText"
        anchors.fill: parent
        anchors.margins: 8
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        text: bar.notice.text
        color: SystemColors.noticeText
        wrapMode: Text.Wrap
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 12
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: bar.notice.dismiss()
    }
}
