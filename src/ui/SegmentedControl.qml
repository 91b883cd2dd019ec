import QtQuick
import QtQuick.Controls.Basic
import Ledeboard.ui

// A row of mutually exclusive segments: a grey track with the chosen segment raised in white,
// or filled with `tint`. `model` names the segments and stays fixed for the control's life;
// `labels` are the texts shown (the names unless set), which may change at any time. A label
// too long for its segment wraps onto more lines, and the row grows taller, rather than being
// cut. `activated` reports a segment chosen by the user. The labels are drawn in the control's
// font: 12 pixels unless the user of the control sets another (a ScaledFont, for one).
Control {
    id: control

    property var model: []
    property var labels: model
    property int currentIndex: 0
    property color tint: SystemColors.surface
    property color textColor: SystemColors.label
    property color chosenTextColor: SystemColors.label
    readonly property bool raised: Qt.colorEqual(tint, SystemColors.surface)
    signal activated(int index)

    // Each segment gets room in proportion to its label, so long labels are not cut first.
    readonly property real naturalWidth: {
        let total = 0
        for (let i = 0; i < segmentRepeater.count; ++i)
            total += segmentRepeater.itemAt(i) ? segmentRepeater.itemAt(i).naturalWidth : 0
        return total
    }
    readonly property real tallestSegment: {
        let tallest = 0
        for (let i = 0; i < segmentRepeater.count; ++i)
            tallest = Math.max(tallest, segmentRepeater.itemAt(i) ? segmentRepeater.itemAt(i).implicitHeight : 0)
        return tallest
    }

    font.pixelSize: 12
    implicitWidth: naturalWidth + leftPadding + rightPadding
    implicitHeight: Math.max(24, tallestSegment + topPadding + bottomPadding)
    padding: 2

    background: Rectangle {
        radius: 6
        color: SystemColors.segmentTrack
        border.color: SystemColors.segmentTrackBorder
    }

    contentItem: Row {
        Repeater {
            id: segmentRepeater

            model: control.model

            AbstractButton {
                id: segment

                required property int index
                required property string modelData
                readonly property bool chosen: index === control.currentIndex
                readonly property real naturalWidth: label.implicitWidth + leftPadding + rightPadding

                objectName: "segment:" + modelData
                text: control.labels[index] ?? modelData
                width: control.naturalWidth > 0
                       ? control.availableWidth * naturalWidth / control.naturalWidth
                       : control.availableWidth / Math.max(1, segmentRepeater.count)
                height: control.availableHeight
                leftPadding: 8
                rightPadding: 8
                topPadding: 4
                bottomPadding: 4
                focusPolicy: Qt.TabFocus
                onClicked: control.activated(index)

                background: Item {
                    Rectangle {
                        anchors.fill: parent
                        radius: 5
                        color: segment.chosen ? control.tint
                                              : (segment.pressed ? SystemColors.segmentPressed : SystemColors.clear)
                        border.color: segment.chosen && control.raised ? SystemColors.segmentChosenBorder
                                                                        : SystemColors.clear
                    }
                    // A divider between two segments neither of which is chosen.
                    Rectangle {
                        visible: segment.index > 0 && !segment.chosen && segment.index - 1 !== control.currentIndex
                        width: 1
                        height: parent.height - 8
                        anchors.verticalCenter: parent.verticalCenter
                        color: SystemColors.separator
                    }
                }
                contentItem: Label {
                    id: label

                    objectName: "segmentText"
                    text: segment.text
                    font.weight: segment.chosen ? Font.Medium : control.font.weight
                    color: segment.chosen ? control.chosenTextColor : control.textColor
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }
}
