import QtQuick
import QtQuick.Controls.Basic

// A row of mutually exclusive segments in the light segmented-control look: a grey track with
// the chosen segment raised in white. `activated` reports a segment chosen by the user.
Control {
    id: picker

    property var model: []
    property int currentIndex: 0
    signal activated(int index)

    implicitWidth: segments.implicitWidth + 4
    implicitHeight: 24
    padding: 2

    background: Rectangle {
        radius: 6
        color: "#e4e4e7"
        border.color: "#d3d3d8"
    }

    contentItem: Row {
        id: segments

        Repeater {
            model: picker.model

            AbstractButton {
                id: segment

                required property int index
                required property string modelData
                readonly property bool chosen: index === picker.currentIndex

                objectName: "segment:" + modelData
                text: modelData
                width: picker.availableWidth / Math.max(1, picker.model.length)
                height: picker.availableHeight
                focusPolicy: Qt.TabFocus
                onClicked: picker.activated(index)

                background: Rectangle {
                    radius: 5
                    color: segment.chosen ? "white" : (segment.pressed ? "#d8d8dc" : "transparent")
                    border.color: segment.chosen ? "#c9c9ce" : "transparent"
                }
                contentItem: Text {
                    text: segment.text
                    font.pixelSize: 12
                    font.weight: segment.chosen ? Font.Medium : Font.Normal
                    color: "#1d1d1f"
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }
}
