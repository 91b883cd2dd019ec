import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Ledeboard.ui

// Shows a Notice as a dark rounded bar: its white text and, when the notice offers one, its
// action as a button just after a dash, in one row as wide as they need (the text wraps only
// where the bar is given less room); a click elsewhere on the bar dismisses it. Tab reaches the
// action, which Space, Return or Enter run.
Rectangle {
    id: bar

    required property Notice notice

    visible: notice.shown
    radius: 8
    color: SystemColors.noticeBackground
    implicitWidth: content.implicitWidth + 24
    implicitHeight: content.implicitHeight + 16

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: bar.notice.dismiss()
    }

    RowLayout {
        id: content

        anchors.fill: parent
        anchors.margins: 8
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 6

        Text {
            id: message

            objectName: "noticeText"
            // Its width on one line, measured apart: a wrapped text reports its wrapped width.
            readonly property real naturalWidth: Math.ceil(messageMetrics.advanceWidth) + 1
            Layout.fillWidth: true
            Layout.preferredWidth: naturalWidth
            Layout.maximumWidth: naturalWidth
            text: bar.notice.text
            color: SystemColors.noticeText
            wrapMode: Text.Wrap
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 12

            TextMetrics {
                id: messageMetrics
                font: message.font
                text: message.text
            }
        }
        Text {
            objectName: "noticeDash"
            visible: bar.notice.actionLabel !== ""
            text: "\u2014"
            color: SystemColors.noticeText
            font.pixelSize: 12
        }
        AbstractButton {
            id: action

            objectName: "noticeAction"
            visible: bar.notice.actionLabel !== ""
            focusPolicy: Qt.TabFocus
            padding: 0
            background: null
            text: bar.notice.actionLabel
            contentItem: Text {
                text: parent.text
                color: SystemColors.noticeText
                font.pixelSize: 12
                font.bold: true
                font.underline: true
            }
            onClicked: bar.notice.runAction()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()

            FocusRing {
                visible: action.visualFocus
                controlRadius: 2
            }
        }
    }
}
