import QtQuick
import Ledeboard.ui
import Ledeboard.shortcuts

// The recorder control of a shortcut row: at least 86 wide and a small control high, wider when
// a combination needs it, showing the combination in the platform's words, or "Press keys…" with
// the accent border and tint while it waits for a key press, and an orange border while another
// action holds the same combination (`shared`). The focus ring shows while it has the keyboard
// from Tab.
RecorderView {
    id: recorder

    readonly property color accentColor: SystemColors.controlAccent
    readonly property color separatorColor: SystemColors.separator
    property bool shared: false
    readonly property real leastWidth: 86

    Accessible.role: Accessible.Button
    Accessible.name: labelText
    Accessible.description: "Click, then press the new key combination"

    width: implicitWidth
    height: Measures.smallControlSize
    implicitWidth: Math.max(leastWidth, shown.implicitWidth + 2 * Measures.itemSpacing)
    implicitHeight: Measures.smallControlSize

    Rectangle {
        anchors.fill: parent
        radius: Measures.controlRadius
        border.width: recorder.shared && !recorder.recording ? Measures.strongStroke : Measures.hairline
        border.color: recorder.recording ? recorder.accentColor
                                         : recorder.shared ? SystemColors.systemOrange
                                                           : recorder.separatorColor
        color: recorder.recording ? Qt.rgba(recorder.accentColor.r, recorder.accentColor.g,
                                            recorder.accentColor.b, 0.12) : SystemColors.clear
    }

    FocusRing {
        visible: recorder.keyboardFocus
        controlRadius: Measures.controlRadius
    }

    Text {
        id: shown
        objectName: "recorderText"
        anchors.centerIn: parent
        width: parent.width - Measures.itemSpacing
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        text: recorder.labelText
        ScaledFont.size: Measures.detailTextSize
        ScaledFont.weight: Font.Medium
        ScaledFont.scaled: false
        color: SystemColors.primary
    }
}
