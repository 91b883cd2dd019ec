import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Ledeboard.ui
import Ledeboard.dashboard
import Ledeboard.app

// What the tray popover shows, fixed at 420 × 640: the dashboard over a divider and a bottom
// bar with "Open in Window" and the quit button. The host opens the windows on the requests of
// `requests` and of the dashboard's controller. The bar's buttons follow the dashboard's controls
// in the tab order, with the focus ring; Space, Return or Enter press them.
Rectangle {
    id: content

    width: Measures.popoverWidth
    height: Measures.popoverHeight
    color: SystemColors.popoverBackground

    // The bottom bar's buttons' distance from the popover's sides.
    readonly property real barInset: 14
    // Between the window symbol and "Open in Window".
    readonly property real iconGap: 5

    PopoverRequests {
        id: requests
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        DashboardView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            settingsAvailable: true
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: Measures.hairline
            color: SystemColors.separator
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: content.barInset
            Layout.rightMargin: content.barInset
            Layout.topMargin: Measures.rowSpacing
            Layout.bottomMargin: Measures.rowSpacing
            spacing: Measures.blockSpacing

            AbstractButton {
                id: openWindow

                objectName: "openInWindow"
                text: "Open in Window"
                focusPolicy: Qt.TabFocus
                onClicked: requests.openWindowRequested()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()

                FocusRing {
                    visible: openWindow.visualFocus
                }

                contentItem: Row {
                    spacing: content.iconGap

                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "macwindow"
                        size: Measures.toolbarIconSize
                        scaled: false
                        color: openWindow.pressed ? SystemColors.primary : SystemColors.secondary
                    }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: openWindow.text
                        ScaledFont.size: Measures.bodyTextSize
                        ScaledFont.scaled: false
                        color: openWindow.pressed ? SystemColors.primary : SystemColors.secondary
                    }
                }
            }

            Item {
                Layout.fillWidth: true
            }

            AbstractButton {
                id: quit

                objectName: "quit"
                Accessible.role: Accessible.Button
                Accessible.name: "Quit Ledeboard"
                focusPolicy: Qt.TabFocus
                hoverEnabled: true
                ToolTip.visible: quitHover.hovered
                ToolTip.text: "Quit Ledeboard"
                ToolTip.delay: Measures.tooltipDelay
                onClicked: Qt.quit()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()

                FocusRing {
                    visible: quit.visualFocus
                    controlRadius: height / 2
                }
                // Followed only while the popover is shown: hidden, it gets no leave event.
                HoverHandler {
                    id: quitHover
                    enabled: quit.Window.visibility !== Window.Hidden
                }

                contentItem: SymbolIcon {
                    name: "power"
                    size: Measures.toolbarIconSize
                    scaled: false
                    color: quit.pressed ? SystemColors.primary : SystemColors.secondary
                }
            }
        }
    }

    // The popover's edge, over everything, so it stands apart from a white window behind it.
    Rectangle {
        objectName: "popoverEdge"
        anchors.fill: parent
        color: SystemColors.clear
        border.width: Measures.hairline
        border.color: SystemColors.popoverEdge
    }
}
