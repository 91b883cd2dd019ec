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
    radius: Measures.groupRadius
    color: SystemColors.noticeBackground
    implicitWidth: content.implicitWidth + 2 * Measures.cardHorizontalPadding
    implicitHeight: content.implicitHeight + 2 * Measures.rowSpacing

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: bar.notice.dismiss()
    }

    RowLayout {
        id: content

        anchors.fill: parent
        anchors.margins: Measures.rowSpacing
        anchors.leftMargin: Measures.cardHorizontalPadding
        anchors.rightMargin: Measures.cardHorizontalPadding
        spacing: Measures.itemSpacing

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
            ScaledFont.size: Measures.detailTextSize
            ScaledFont.scaled: false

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
            ScaledFont.size: Measures.detailTextSize
            ScaledFont.scaled: false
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
                ScaledFont.size: Measures.detailTextSize
                ScaledFont.weight: Font.Bold
                ScaledFont.underline: true
                ScaledFont.scaled: false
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
