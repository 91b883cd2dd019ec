import QtQuick
import QtQuick.Layouts
import Ledeboard.ui
import Ledeboard.settings
import Ledeboard.dashboard

// The segmented control of the three statuses, each with its count; the selected segment is
// tinted with the theme's accent. Choosing a segment selects it at once. Each segment is a tab
// stop with the focus ring; Space, Return or Enter choose the focused one.
Item {
    id: picker

    required property DashboardController controller

    implicitHeight: segments.implicitHeight + 4

    RoundedSurface {
        anchors.fill: parent
        radius: 7
        color: SystemColors.withOpacity(SystemColors.primary, 0.06)
        strokeWidth: 0.5
        strokeColor: SystemColors.withOpacity(SystemColors.primary, 0.1)
    }

    RowLayout {
        id: segments
        anchors.fill: parent
        anchors.margins: 2
        spacing: 0

        // The three segments stay for the life of the picker (their model is constant); only their
        // texts follow the counts. Recreating items inside a layout on every refresh is what
        // Qt Quick Layouts of this Qt version cannot take.
        Repeater {
            model: picker.controller.statuses
            delegate: Item {
                id: segment
                required property var modelData
                required property int index
                readonly property bool selected: picker.controller.selectedStatus === modelData.status
                objectName: "segment_" + modelData.status
                Layout.fillWidth: true
                Layout.preferredWidth: label.implicitWidth + 12
                implicitHeight: label.implicitHeight + 8
                activeFocusOnTab: true
                Keys.onSpacePressed: picker.controller.selectedStatus = modelData.status
                Keys.onReturnPressed: picker.controller.selectedStatus = modelData.status
                Keys.onEnterPressed: picker.controller.selectedStatus = modelData.status

                RoundedSurface {
                    anchors.fill: parent
                    visible: segment.selected
                    radius: 5
                    color: AppSettings.accent
                }
                Rectangle {
                    visible: segment.index > 0 && !segment.selected
                             && picker.controller.selectedStatus !== picker.controller.statuses[segment.index - 1].status
                    width: 1
                    height: parent.height - 8
                    anchors.verticalCenter: parent.verticalCenter
                    color: SystemColors.withOpacity(SystemColors.primary, 0.12)
                }
                Text {
                    id: label
                    objectName: "segmentText"
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, parent.width - 6)
                    elide: Text.ElideRight
                    text: picker.controller.segments[segment.index].text
                    ScaledFont.size: 12
                    ScaledFont.weight: Font.Medium
                    color: segment.selected ? AppSettings.textOnAccent : SystemColors.primary
                }
                FocusRing {
                    visible: segment.activeFocus
                    controlRadius: 5
                }
                TapHandler {
                    onTapped: picker.controller.selectedStatus = segment.modelData.status
                }
            }
        }
    }
}
