import QtQuick
import QtQuick.Controls.Basic
import Ledeboard.ui
import Ledeboard.settings

// The theme swatches, all seven in one row: each swatch centred in an equal share of the width,
// with at least 6 between two swatches. Only a row too narrow for that (never the settings
// window's) breaks into more rows of equal columns. A swatch shows the theme's gradient; the
// chosen one carries a white ring and a checkmark. Each swatch is a tab stop with the focus
// ring; Space, Return or Enter choose the focused one.
Grid {
    id: grid

    readonly property int swatchSize: 34
    readonly property int leastGap: Measures.itemSpacing
    readonly property real cellWidth: (width - (columns - 1) * columnSpacing) / columns

    columns: Math.max(1, Math.min(cells.count,
                                  Math.floor((width + columnSpacing) / (swatchSize + leastGap + columnSpacing))))
    columnSpacing: 0
    rowSpacing: Measures.blockSpacing

    Repeater {
        id: cells

        model: ThemeSwatchModel {
            id: swatches
        }

        Item {
            id: cell

            required property int index
            required property string label
            required property color accent
            required property color accentSecondary
            required property bool selected

            width: grid.cellWidth
            height: grid.swatchSize

            AbstractButton {
                id: swatch

                objectName: "swatch:" + cell.label
                Accessible.name: cell.label
                anchors.centerIn: parent
                width: grid.swatchSize
                height: grid.swatchSize
                focusPolicy: Qt.TabFocus
                hoverEnabled: true
                ToolTip.visible: hovered
                ToolTip.text: cell.label
                ToolTip.delay: Measures.tooltipDelay
                onClicked: swatches.choose(cell.index)
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()

                FocusRing {
                    visible: swatch.visualFocus
                    controlRadius: height / 2
                }

                contentItem: SwatchCircle {
                    startColor: cell.accent
                    endColor: cell.accentSecondary
                    ringColor: SystemColors.withOpacity(SystemColors.primary, 0.12)
                    selected: cell.selected

                    SymbolIcon {
                        objectName: "checkmark"
                        anchors.centerIn: parent
                        visible: cell.selected
                        name: "checkmark"
                        size: Measures.inlineIconSize
                        scaled: false
                        color: SystemColors.surface
                        font.bold: true
                    }
                }
            }
        }
    }
}
