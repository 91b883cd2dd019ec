import QtQuick
import QtQuick.Controls.Basic
import Ledeboard.ui

// A row of mutually exclusive segments in the light segmented-control look: a grey track with
// the chosen segment raised in white. `activated` reports a segment chosen by the user. Each
// segment is a tab stop with the focus ring; Space, Return or Enter choose the focused one.
Control {
    id: picker

    property var model: []
    property int currentIndex: 0
    signal activated(int index)

    // Each segment gets room in proportion to its label, so long labels are not cut first.
    readonly property real naturalWidth: {
        let total = 0
        for (let i = 0; i < segmentRepeater.count; ++i)
            total += segmentRepeater.itemAt(i) ? segmentRepeater.itemAt(i).naturalWidth : 0
        return total
    }

    implicitWidth: naturalWidth + leftPadding + rightPadding
    implicitHeight: 24
    padding: 2

    background: Rectangle {
        radius: 6
        color: SystemColors.segmentTrack
        border.color: SystemColors.segmentTrackBorder
    }

    contentItem: Row {
        id: segments

        Repeater {
            id: segmentRepeater

            model: picker.model

            AbstractButton {
                id: segment

                required property int index
                required property string modelData
                readonly property bool chosen: index === picker.currentIndex
                readonly property real naturalWidth: label.implicitWidth + 20

                objectName: "segment:" + modelData
                text: modelData
                width: picker.naturalWidth > 0
                       ? picker.availableWidth * naturalWidth / picker.naturalWidth
                       : picker.availableWidth / Math.max(1, picker.model.length)
                height: picker.availableHeight
                focusPolicy: Qt.TabFocus
                onClicked: picker.activated(index)
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()

                FocusRing {
                    visible: segment.visualFocus
                    controlRadius: 5
                }

                background: Rectangle {
                    radius: 5
                    color: segment.chosen ? SystemColors.surface : (segment.pressed ? SystemColors.segmentPressed : SystemColors.clear)
                    border.color: segment.chosen ? SystemColors.segmentChosenBorder : SystemColors.clear
                }
                contentItem: Text {
                    id: label

                    text: segment.text
                    font.pixelSize: 12
                    font.weight: segment.chosen ? Font.Medium : Font.Normal
                    color: SystemColors.label
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }
}
