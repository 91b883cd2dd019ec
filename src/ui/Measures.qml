pragma Singleton
import QtQml

// The measures the views share, in view units (durations in milliseconds), named for what they
// are for. A number that only makes sense in one place stays in that place.
QtObject {
    // Text, drawn with ScaledFont at these sizes.
    readonly property real titleTextSize: 22
    readonly property real stateTitleTextSize: 15
    readonly property real bodyTextSize: 13
    readonly property real detailTextSize: 12
    readonly property real captionTextSize: 11
    readonly property real footnoteTextSize: 10

    // Symbols.
    readonly property real stateIconSize: 38
    readonly property real emptyListIconSize: 26
    readonly property real cardMenuIconSize: 15
    readonly property real toolbarIconSize: 14
    readonly property real inlineIconSize: 13
    readonly property real menuCheckmarkSize: 12

    // Corners.
    readonly property real headerCardRadius: 20
    readonly property real cardRadius: 12
    readonly property real searchFieldRadius: 10
    readonly property real groupRadius: 8
    readonly property real controlRadius: 6
    readonly property real fieldRadius: 5
    readonly property real menuItemRadius: 4

    // Room around and between things.
    readonly property real pageMargin: 16
    readonly property real windowMargin: 20
    readonly property real stateMargin: 20
    readonly property real stateTextInset: 24
    readonly property real sectionSpacing: 18
    readonly property real blockSpacing: 12
    readonly property real groupSpacing: 10
    readonly property real rowSpacing: 8
    readonly property real itemSpacing: 6
    readonly property real tightSpacing: 4
    readonly property real cardHorizontalPadding: 12
    readonly property real cardVerticalPadding: 10
    readonly property real controlHorizontalPadding: 12
    readonly property real controlVerticalPadding: 4
    readonly property real segmentHorizontalPadding: 8

    // Heights and sizes of controls.
    readonly property real controlHeight: 24
    readonly property real fieldHeight: 26
    readonly property real smallControlSize: 22
    readonly property real formRowHeight: 36
    readonly property real hairline: 1
    readonly property real strongStroke: 1.5
    readonly property real popoverWidth: 420
    readonly property real popoverHeight: 640

    // Strokes of the story cards and the card-shaped "New story" row, at rest and hovered.
    readonly property real cardStrokeOpacity: 0.12
    readonly property real hoveredCardStrokeOpacity: 0.5

    // Times.
    readonly property int tooltipDelay: 600
    readonly property int slideDuration: 200
}
