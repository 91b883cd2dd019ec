import QtQuick
import QtQuick.Layouts
import Ledeboard.ui
import Ledeboard.settings
import Ledeboard.dashboard

// The main screen: the header card over the story list or an access state. The host sets
// `settingsAvailable` when it can open the settings window and handles the controller's
// `settingsRequested` and `newStoryRequested`.
Item {
    id: root

    property bool settingsAvailable: false
    readonly property DashboardController controller: dashboard

    implicitWidth: Measures.popoverWidth
    implicitHeight: Measures.popoverHeight
    Appearance.fontScale: AppSettings.fontScale

    DashboardController {
        id: dashboard
        view: root
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: SystemColors.surface }
            GradientStop {
                position: 1.0
                color: Qt.tint(SystemColors.surface, SystemColors.withOpacity(AppSettings.accent, 0.06))
            }
        }
    }

    Shortcut {
        sequence: dashboard.viewNotStartedShortcut
        context: Qt.WindowShortcut
        onActivated: dashboard.selectStatus(DashboardController.NotStarted)
    }
    Shortcut {
        sequence: dashboard.viewInProgressShortcut
        context: Qt.WindowShortcut
        onActivated: dashboard.selectStatus(DashboardController.InProgress)
    }
    Shortcut {
        sequence: dashboard.viewCompletedShortcut
        context: Qt.WindowShortcut
        onActivated: dashboard.selectStatus(DashboardController.Completed)
    }
    Shortcut {
        sequence: dashboard.refreshShortcut
        context: Qt.WindowShortcut
        onActivated: dashboard.refresh()
    }
    // Undoes the move that the notice line offers to undo, while it is shown.
    Shortcut {
        sequences: [StandardKey.Undo]
        context: Qt.WindowShortcut
        enabled: dashboard.notice.actionLabel !== ""
        onActivated: dashboard.notice.runAction()
    }
    // A fixed key, not one of the recordable ones.
    Shortcut {
        sequence: "Ctrl+F"
        context: Qt.WindowShortcut
        onActivated: dashboard.showSearch()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        HeaderCard {
            objectName: "headerCard"
            Layout.fillWidth: true
            Layout.leftMargin: Measures.pageMargin
            Layout.rightMargin: Measures.pageMargin
            intendedWidth: root.width - 2 * Measures.pageMargin
            Layout.topMargin: Measures.blockSpacing
            Layout.bottomMargin: Measures.rowSpacing
            controller: dashboard
            settingsAvailable: root.settingsAvailable
            onSettingsRequested: dashboard.settingsRequested()
        }

        ReadFailureLine {
            objectName: "readFailureLine"
            Layout.fillWidth: true
            Layout.leftMargin: Measures.pageMargin
            Layout.rightMargin: Measures.pageMargin
            Layout.bottomMargin: Measures.rowSpacing
            visible: dashboard.readFailureLine !== ""
            controller: dashboard
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            StoryList {
                objectName: "storyList"
                anchors.fill: parent
                visible: dashboard.access === DashboardController.Available
                controller: dashboard
                reservedBottom: noticeBar.visible ? noticeBar.height + noticeBar.anchors.bottomMargin : 0
            }
            AccessDeniedState {
                objectName: "accessDeniedState"
                anchors.fill: parent
                visible: dashboard.access === DashboardController.AccessDenied
                controller: dashboard
            }
            NotInstalledState {
                objectName: "notInstalledState"
                anchors.fill: parent
                visible: dashboard.access === DashboardController.NotInstalled && !dashboard.welcomes
                controller: dashboard
            }
            WelcomeState {
                objectName: "welcomeState"
                anchors.fill: parent
                visible: dashboard.access === DashboardController.NotInstalled && dashboard.welcomes
                controller: dashboard
            }
            // After a first read that failed (Unread) the failure line above says why and
            // the body stays empty: nothing claims that the library holds no stories.
            ReadingState {
                objectName: "readingState"
                anchors.fill: parent
                visible: dashboard.access === DashboardController.Reading
            }
        }
    }

    // Over the foot of the list, which keeps room for it under its last card while it shows.
    NoticeBar {
        id: noticeBar
        objectName: "noticeBar"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Measures.pageMargin
        width: Math.min(implicitWidth, parent.width - 2 * Measures.pageMargin)
        notice: dashboard.notice
    }
}
