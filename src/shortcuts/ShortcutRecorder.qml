import QtQuick
import Ledeboard.ui
import Ledeboard.shortcuts

// The recorder control of a shortcut row: 86 × 22, wider when a combination needs it, showing the
// combination in the platform's words, or "Press keys…" with the accent border and tint while it
// waits for a key press, and an orange border while another action holds the same combination
// (`shared`). The focus ring shows while it has the keyboard from Tab.
RecorderView {
    id: recorder

    readonly property color accentColor: SystemColors.controlAccent
    readonly property color separatorColor: SystemColors.separator
    property bool shared: false

    Accessible.role: Accessible.Button
    Accessible.name: labelText
    Accessible.description: "Click, then press the new key combination"

    width: implicitWidth
    height: 22
    implicitWidth: Math.max(86, shown.implicitWidth + 12)
    implicitHeight: 22

    Rectangle {
        anchors.fill: parent
        radius: 6
        border.width: recorder.shared && !recorder.recording ? 1.5 : 1
        border.color: recorder.recording ? recorder.accentColor
                                         : recorder.shared ? SystemColors.systemOrange
                                                           : recorder.separatorColor
        color: recorder.recording ? Qt.rgba(recorder.accentColor.r, recorder.accentColor.g,
                                            recorder.accentColor.b, 0.12) : SystemColors.clear
    }

    FocusRing {
        visible: recorder.keyboardFocus
        controlRadius: 6
    }

    Text {
        id: shown
        objectName: "recorderText"
        anchors.centerIn: parent
        width: parent.width - 6
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        text: recorder.labelText
        font.pixelSize: 12
        font.weight: Font.Medium
        color: SystemColors.primary
    }
}
