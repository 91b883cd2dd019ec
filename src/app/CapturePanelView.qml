import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Ledeboard.ui
import Ledeboard.app

// The capture panel's form, 300 wide and as high as its rows need. Return anywhere in the form
// creates the story; Escape is the window's (it cancels, keeping what was typed). Tab goes
// through the slug, the status segments, the beat picker and the two buttons, each showing the
// focus ring.
FocusScope {
    id: view

    required property CaptureForm form

    // The beat list pops over the form, inside the panel, which keeps its size while the list is
    // open: the list shows as many rows as the panel's height holds and scrolls through the rest.
    readonly property int beatRowHeight: Measures.controlHeight
    readonly property int beatListMargin: 4
    readonly property int beatListGap: 2
    readonly property real formHeight: rows.implicitHeight + 2 * Measures.pageMargin
    readonly property real formWidth: 300

    width: formWidth
    height: formHeight

    function returnPressed(event, listOpen) {
        if (listOpen) {
            event.accepted = false
            return
        }
        view.form.create()
    }

    Keys.onReturnPressed: event => returnPressed(event, false)
    Keys.onEnterPressed: event => returnPressed(event, false)

    Rectangle {
        anchors.fill: parent
        color: SystemColors.windowBackground
    }

    ColumnLayout {
        id: rows

        x: Measures.pageMargin
        y: Measures.pageMargin
        width: view.width - 2 * Measures.pageMargin
        spacing: Measures.blockSpacing

        Label {
            text: "New Story"
            ScaledFont.size: Measures.bodyTextSize
            ScaledFont.weight: Font.Bold
            ScaledFont.scaled: false
            color: SystemColors.label
        }

        TextField {
            id: slugField

            objectName: "slugField"
            Layout.fillWidth: true
            focus: true
            placeholderText: "Story slug…"
            Accessible.name: "Story slug"
            text: view.form.slug
            ScaledFont.size: Measures.bodyTextSize
            ScaledFont.scaled: false
            implicitHeight: Measures.fieldHeight
            padding: Measures.itemSpacing
            onTextEdited: view.form.slug = text

            background: Rectangle {
                radius: Measures.fieldRadius
                color: SystemColors.surface
                border.color: SystemColors.controlBorder
            }

            FocusRing {
                visible: slugField.activeFocus
                controlRadius: Measures.fieldRadius
            }
        }

        SegmentedControl {
            objectName: "statusPicker"
            Layout.fillWidth: true
            model: view.form.statusLabels
            currentIndex: view.form.statusIndex
            onActivated: index => view.form.statusIndex = index
        }

        RowLayout {
            id: beatRow

            Layout.fillWidth: true
            spacing: Measures.rowSpacing

            Label {
                text: "Beat"
                ScaledFont.size: Measures.bodyTextSize
                ScaledFont.scaled: false
                color: SystemColors.label
            }
            ComboBox {
                id: beatPicker

                objectName: "beatPicker"
                Accessible.name: "Beat"
                Layout.fillWidth: true
                model: view.form.beatLabels
                currentIndex: view.form.beatIndex
                ScaledFont.size: Measures.bodyTextSize
                ScaledFont.scaled: false
                implicitHeight: Measures.fieldHeight

                background: Rectangle {
                    radius: Measures.fieldRadius
                    color: beatPicker.pressed ? SystemColors.menuPressed : SystemColors.surface
                    border.color: SystemColors.controlBorder
                }

                FocusRing {
                    visible: beatPicker.visualFocus
                    controlRadius: Measures.fieldRadius
                }
                onActivated: index => view.form.beatIndex = index

                delegate: ItemDelegate {
                    id: choice

                    required property int index
                    required property string modelData

                    objectName: "beatChoice_" + modelData
                    width: ListView.view ? ListView.view.width : implicitWidth
                    implicitHeight: view.beatRowHeight
                    padding: 0
                    leftPadding: Measures.rowSpacing
                    highlighted: beatPicker.highlightedIndex === index
                    contentItem: Text {
                        text: choice.modelData
                        ScaledFont.size: Measures.bodyTextSize
                        ScaledFont.scaled: false
                        elide: Text.ElideRight
                        verticalAlignment: Text.AlignVCenter
                        color: choice.highlighted ? SystemColors.textOn(SystemColors.controlAccent)
                                                  : SystemColors.label
                    }
                    background: Rectangle {
                        color: choice.highlighted ? SystemColors.controlAccent : SystemColors.clear
                    }
                }
                // Below the picker where it fits, otherwise moved up over the form; never past the
                // panel's edges.
                popup: Popup {
                    objectName: "beatList"
                    y: beatPicker.height + view.beatListGap
                    margins: view.beatListMargin
                    width: beatPicker.width
                    height: Math.min(contentItem.implicitHeight + 2 * padding,
                                     view.height - 2 * view.beatListMargin)
                    padding: Measures.hairline

                    contentItem: ListView {
                        objectName: "beatListView"
                        clip: true
                        implicitHeight: contentHeight
                        model: beatPicker.popup.visible ? beatPicker.delegateModel : null
                        currentIndex: beatPicker.highlightedIndex
                        highlightMoveDuration: 0
                        ScrollIndicator.vertical: ScrollIndicator {}
                    }
                    background: Rectangle {
                        radius: Measures.fieldRadius
                        color: SystemColors.surface
                        border.color: SystemColors.controlBorder
                    }
                }
                // A closed picker would swallow Return; it belongs to the form's default action.
                Keys.onReturnPressed: event => view.returnPressed(event, beatPicker.popup.visible)
                Keys.onEnterPressed: event => view.returnPressed(event, beatPicker.popup.visible)
            }
        }

        NoticeBar {
            objectName: "noticeBar"
            Layout.fillWidth: true
            notice: view.form.notice
        }

        RowLayout {
            Layout.fillWidth: true

            PushButton {
                objectName: "cancelButton"
                text: "Cancel"
                onClicked: view.form.cancel()
            }
            Item {
                Layout.fillWidth: true
            }
            PushButton {
                objectName: "createButton"
                text: "Create Story"
                prominent: true
                onClicked: view.form.create()
            }
        }
    }
}
