import QtQuick
import Ledeboard.ui

// A system symbol drawn from the icon table. `size` is the nominal size in view units; with
// `scaled` it follows the fontScale environment value like ScaledFont text does.
Text {
    id: icon

    property string name
    property real size: Measures.toolbarIconSize
    property bool scaled: true

    text: SymbolIcons.glyph(name)
    font: SymbolIcons.font(size * (scaled ? Appearance.fontScale : 1.0))
    color: SystemColors.primary
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
}
