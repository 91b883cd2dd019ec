import QtQuick
import Ledeboard.ui

// In place of the list until the first read of the library in use has finished: no counts and
// no empty list, only a quiet line saying that Bear's library is being read.
Item {
    id: state

    Text {
        objectName: "readingText"
        anchors.centerIn: parent
        width: parent.width - 2 * Measures.stateMargin
        text: "Reading Bear's library\u2026"
        ScaledFont.size: Measures.bodyTextSize
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
        color: SystemColors.tertiary
    }
}
