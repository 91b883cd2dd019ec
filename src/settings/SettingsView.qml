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

    readonly property real windowSize: 440
    // The "Theme" label's distance from the top of its row: level with the swatches.
    readonly property real themeLabelTop: 14

    width: windowSize
    height: windowSize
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
        contentHeight: sections.implicitHeight + 2 * Measures.windowMargin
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

            x: Measures.windowMargin
            y: Measures.windowMargin
            width: view.width - 2 * Measures.windowMargin
            spacing: Measures.sectionSpacing

            FormSection {
                Layout.fillWidth: true
                title: "General"

                FormRow {
                    first: true

                    Label {
                        Layout.fillWidth: true
                        text: "Open at login"
                        ScaledFont.size: Measures.bodyTextSize
                        ScaledFont.scaled: false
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
                            implicitHeight: Measures.smallControlSize
                            x: loginSwitch.leftPadding
                            y: (loginSwitch.height - height) / 2
                            radius: height / 2
                            color: loginSwitch.checked ? SystemColors.controlAccent : SystemColors.switchOff
                            border.color: SystemColors.hairline

                            // The knob, a hairline inside the track.
                            Rectangle {
                                width: parent.height - 2 * y
                                height: width
                                radius: height / 2
                                y: Measures.hairline
                                x: loginSwitch.checked ? parent.width - width - y : y
                                color: SystemColors.surface
                                border.color: SystemColors.knobBorder
                            }
                        }
                    }
                }

                Label {
                    objectName: "loginError"
                    Layout.fillWidth: true
                    Layout.bottomMargin: Measures.rowSpacing
                    visible: LoginItemManager.lastError !== ""
                    text: LoginItemManager.lastError
                    wrapMode: Text.WordWrap
                    ScaledFont.size: Measures.footnoteTextSize
                    ScaledFont.scaled: false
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
                        ScaledFont.size: Measures.bodyTextSize
                        ScaledFont.scaled: false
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
                        Layout.topMargin: view.themeLabelTop
                        text: "Theme"
                        ScaledFont.size: Measures.bodyTextSize
                        ScaledFont.scaled: false
                        color: SystemColors.primary
                    }
                    ThemeGrid {
                        Layout.fillWidth: true
                        Layout.topMargin: Measures.groupSpacing
                        Layout.bottomMargin: Measures.groupSpacing
                    }
                }

                FormRow {
                    Label {
                        Layout.fillWidth: true
                        text: "Appearance"
                        ScaledFont.size: Measures.bodyTextSize
                        ScaledFont.scaled: false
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
                                ScaledFont.size: Measures.bodyTextSize
                                ScaledFont.scaled: false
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
                                implicitWidth: Measures.smallControlSize
                                implicitHeight: Measures.smallControlSize
                                focusPolicy: Qt.TabFocus
                                hoverEnabled: true
                                ToolTip.visible: hovered
                                ToolTip.text: "Clear shortcut"
                                ToolTip.delay: Measures.tooltipDelay
                                onClicked: shortcutRows.clear(shortcutRow.index)
                                Keys.onReturnPressed: clicked()
                                Keys.onEnterPressed: clicked()

                                FocusRing {
                                    visible: clearButton.visualFocus
                                    controlRadius: height / 2
                                }

                                contentItem: SymbolIcon {
                                    name: "xmark.circle.fill"
                                    size: Measures.inlineIconSize
                                    scaled: false
                                    color: clearButton.pressed ? SystemColors.primary : SystemColors.secondary
                                }
                            }
                            AbstractButton {
                                id: resetButton

                                objectName: "reset:" + shortcutRow.label
                                Accessible.role: Accessible.Button
                                Accessible.name: "Reset " + shortcutRow.label + " to default"
                                implicitWidth: Measures.smallControlSize
                                implicitHeight: Measures.smallControlSize
                                focusPolicy: Qt.TabFocus
                                hoverEnabled: true
                                ToolTip.visible: hovered
                                ToolTip.text: "Reset to default"
                                ToolTip.delay: Measures.tooltipDelay
                                onClicked: shortcutRows.resetToDefault(shortcutRow.index)
                                Keys.onReturnPressed: clicked()
                                Keys.onEnterPressed: clicked()

                                FocusRing {
                                    visible: resetButton.visualFocus
                                    controlRadius: height / 2
                                }

                                contentItem: SymbolIcon {
                                    name: "arrow.uturn.backward"
                                    size: Measures.inlineIconSize
                                    scaled: false
                                    color: resetButton.pressed ? SystemColors.primary : SystemColors.secondary
                                }
                            }
                        }

                        Label {
                            objectName: "note:" + shortcutRow.label
                            Layout.fillWidth: true
                            Layout.bottomMargin: Measures.itemSpacing
                            visible: shortcutRow.note !== ""
                            text: shortcutRow.note
                            wrapMode: Text.WordWrap
                            ScaledFont.size: Measures.footnoteTextSize
                            ScaledFont.scaled: false
                            color: SystemColors.secondary
                        }
                    }
                }
            }
        }
    }
}
