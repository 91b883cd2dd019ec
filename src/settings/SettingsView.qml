import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Ledeboard.ui
import Ledeboard.shortcuts
import Ledeboard.settings

// The settings window's form, 440 × 440: opening at login, Bear's library, text size, theme,
// appearance and the six shortcuts. Every control acts directly on the shared objects; the form
// keeps no state.
// Tab goes through the controls in reading order, each showing the focus ring, and the form
// scrolls to keep the focused one in sight. A form taller than the window scrolls, with its
// scroll bar always in view.
Rectangle {
    id: view

    width: 440
    height: 440
    color: SystemColors.windowBackground

    function refreshLoginStatus() {
        LoginItemManager.refreshStatus()
    }

    Component.onCompleted: refreshLoginStatus()

    Connections {
        target: view.Window.window
        function onVisibleChanged() {
            if (view.Window.window.visible)
                view.refreshLoginStatus()
        }
    }

    TextSizeChoice {
        id: textSize
    }

    AppearanceChoice {
        id: appearance
    }

    Flickable {
        id: form

        anchors.fill: parent
        contentHeight: sections.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        // Shown whenever the form is taller than the window, not only while it moves.
        ScrollBar.vertical: ScrollBar {
            objectName: "formScrollBar"
            policy: form.contentHeight > form.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        FocusFollower {
            flickable: form
        }

        ColumnLayout {
            id: sections

            x: 20
            y: 20
            width: view.width - 40
            spacing: 18

            FormSection {
                Layout.fillWidth: true
                title: "General"

                FormRow {
                    first: true

                    Label {
                        Layout.fillWidth: true
                        text: "Open at login"
                        font.pixelSize: 13
                        color: SystemColors.primary
                    }
                    Switch {
                        id: loginSwitch

                        objectName: "openAtLogin"
                        Accessible.name: "Open at login"
                        checked: LoginItemManager.isEnabled
                        onToggled: {
                            LoginItemManager.setEnabled(checked)
                            checked = Qt.binding(() => LoginItemManager.isEnabled)
                        }

                        FocusRing {
                            visible: loginSwitch.visualFocus
                            anchors.fill: loginSwitch.indicator
                            controlRadius: loginSwitch.indicator.height / 2
                        }

                        indicator: Rectangle {
                            implicitWidth: 38
                            implicitHeight: 22
                            x: loginSwitch.leftPadding
                            y: (loginSwitch.height - height) / 2
                            radius: height / 2
                            color: loginSwitch.checked ? SystemColors.controlAccent : SystemColors.switchOff
                            border.color: SystemColors.hairline

                            Rectangle {
                                width: 20
                                height: 20
                                radius: 10
                                y: 1
                                x: loginSwitch.checked ? parent.width - width - 1 : 1
                                color: SystemColors.surface
                                border.color: SystemColors.knobBorder
                            }
                        }
                    }
                }

                Label {
                    objectName: "loginError"
                    Layout.fillWidth: true
                    Layout.bottomMargin: 8
                    visible: LoginItemManager.lastError !== ""
                    text: LoginItemManager.lastError
                    wrapMode: Text.WordWrap
                    font.pixelSize: 10
                    color: SystemColors.secondary
                }
            }

            LibrarySection {
                Layout.fillWidth: true
            }

            FormSection {
                Layout.fillWidth: true
                title: "Appearance"

                FormRow {
                    first: true

                    Label {
                        Layout.fillWidth: true
                        text: "Text size"
                        font.pixelSize: 13
                        color: SystemColors.primary
                    }
                    SegmentedControl {
                        objectName: "textSizePicker"
                        model: textSize.labels
                        currentIndex: textSize.currentIndex
                        onActivated: index => textSize.currentIndex = index
                    }
                }

                FormRow {
                    Label {
                        Layout.alignment: Qt.AlignTop
                        Layout.topMargin: 14
                        text: "Theme"
                        font.pixelSize: 13
                        color: SystemColors.primary
                    }
                    ThemeGrid {
                        Layout.fillWidth: true
                        Layout.topMargin: 10
                        Layout.bottomMargin: 10
                    }
                }

                FormRow {
                    Label {
                        Layout.fillWidth: true
                        text: "Appearance"
                        font.pixelSize: 13
                        color: SystemColors.primary
                    }
                    SegmentedControl {
                        objectName: "appearancePicker"
                        model: appearance.labels
                        currentIndex: appearance.currentIndex
                        onActivated: index => appearance.currentIndex = index
                    }
                }
            }

            FormSection {
                Layout.fillWidth: true
                title: "Keyboard Shortcuts"
                footer: "Click a shortcut, then press the new key combination."

                Repeater {
                    model: ShortcutRowsModel {
                        id: shortcutRows
                    }

                    ColumnLayout {
                        id: shortcutRow

                        required property int index
                        required property string label
                        required property var hotkey
                        required property string note
                        required property bool shared

                        Layout.fillWidth: true
                        spacing: 0

                        FormRow {
                            first: shortcutRow.index === 0

                            Label {
                                objectName: "shortcutLabel:" + shortcutRow.label
                                Layout.fillWidth: true
                                text: shortcutRow.label
                                font.pixelSize: 13
                                color: SystemColors.primary
                            }
                            ShortcutRecorder {
                                objectName: "recorder:" + shortcutRow.label
                                hotkey: shortcutRow.hotkey
                                shared: shortcutRow.shared
                                Accessible.name: shortcutRow.label + ": " + labelText
                                onRecorded: newHotkey => shortcutRows.setHotkey(shortcutRow.index, newHotkey)
                                onCleared: shortcutRows.clear(shortcutRow.index)
                            }
                            AbstractButton {
                                id: clearButton

                                objectName: "clear:" + shortcutRow.label
                                Accessible.role: Accessible.Button
                                Accessible.name: "Clear " + shortcutRow.label
                                implicitWidth: 22
                                implicitHeight: 22
                                focusPolicy: Qt.TabFocus
                                hoverEnabled: true
                                ToolTip.visible: hovered
                                ToolTip.text: "Clear shortcut"
                                ToolTip.delay: 500
                                onClicked: shortcutRows.clear(shortcutRow.index)
                                Keys.onReturnPressed: clicked()
                                Keys.onEnterPressed: clicked()

                                FocusRing {
                                    visible: clearButton.visualFocus
                                    controlRadius: height / 2
                                }

                                contentItem: SymbolIcon {
                                    name: "xmark.circle.fill"
                                    size: 13
                                    scaled: false
                                    color: clearButton.pressed ? SystemColors.primary : SystemColors.secondary
                                }
                            }
                            AbstractButton {
                                id: resetButton

                                objectName: "reset:" + shortcutRow.label
                                Accessible.role: Accessible.Button
                                Accessible.name: "Reset " + shortcutRow.label + " to default"
                                implicitWidth: 22
                                implicitHeight: 22
                                focusPolicy: Qt.TabFocus
                                hoverEnabled: true
                                ToolTip.visible: hovered
                                ToolTip.text: "Reset to default"
                                ToolTip.delay: 500
                                onClicked: shortcutRows.resetToDefault(shortcutRow.index)
                                Keys.onReturnPressed: clicked()
                                Keys.onEnterPressed: clicked()

                                FocusRing {
                                    visible: resetButton.visualFocus
                                    controlRadius: height / 2
                                }

                                contentItem: SymbolIcon {
                                    name: "arrow.uturn.backward"
                                    size: 13
                                    scaled: false
                                    color: resetButton.pressed ? SystemColors.primary : SystemColors.secondary
                                }
                            }
                        }

                        Label {
                            objectName: "note:" + shortcutRow.label
                            Layout.fillWidth: true
                            Layout.bottomMargin: 6
                            visible: shortcutRow.note !== ""
                            text: shortcutRow.note
                            wrapMode: Text.WordWrap
                            font.pixelSize: 10
                            color: SystemColors.secondary
                        }
                    }
                }
            }
        }
    }
}
