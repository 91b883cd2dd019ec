import QtQuick
import Ledeboard.ui

// The keyboard focus of a control: a two-pixel ring in the focus colour just outside the
// control's bounds, following its rounding. A child of the control; the control binds `visible`
// to its keyboard focus (`visualFocus` for buttons, `activeFocus` otherwise).
Rectangle {
    // The control's own corner radius; the ring keeps the same distance all round.
    property real controlRadius: 4
    readonly property real offset: 3
    readonly property real ringWidth: 2

    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: -offset
    z: 100
    radius: controlRadius + offset
    color: SystemColors.clear
    border.width: ringWidth
    border.color: SystemColors.focusRing
}
