import QtQuick
import QtQuick.Controls.Basic
import Ledeboard.ui

// A row of mutually exclusive segments: a grey track with the chosen segment raised in white,
// or filled with `tint`. `model` names the segments and stays fixed for the control's life;
// `labels` are the texts shown (the names unless set), which may change at any time. A label
// too long for its segment wraps onto more lines, and the row grows taller, rather than being
// cut. With `counts` set, each segment shows its label and its count two spaces apart on one
// line, always: where they do not fit, all the segments' texts shrink alike, down to
// `leastFit` of their size, and then the labels are cut short with an ellipsis, never the
// counts; the row's height does not follow the counts. `activated` reports a segment chosen by
// the user. Each segment is a tab stop with the focus ring; Space, Return or Enter choose the
// focused one. The labels are drawn in the control's font: the fixed system font at the detail
// text size unless the user of the control sets another (the scaled font with
// `ScaledFont.scaled: true`, for one).
Control {
    id: control

    property var model: []
    property var labels: model
    property var counts: []
    property real leastFit: 0.75
    readonly property bool counted: counts.length > 0
    property int currentIndex: 0
    property color tint: SystemColors.surface
    property color textColor: SystemColors.label
    property color chosenTextColor: SystemColors.label
    readonly property bool raised: Qt.colorEqual(tint, SystemColors.surface)
    // How far the dividers between segments stop short of the track's top and bottom.
    readonly property real dividerInset: 4
    signal activated(int index)

    // Room for every label on one line, for every label broken only at its two spaces, and the
    // least room in which each still shows its widest word.
    readonly property real naturalWidth: sumOver("naturalWidth")
    readonly property real phraseWidth: sumOver("phraseWidth")
    readonly property real leastWidth: sumOver("leastWidth")
    // With counts: the texts' widths at full size, the part of them that is never cut (the
    // count and the space before it), the labels alone, and the segments' own padding.
    readonly property real textSum: sumOver("textWidth")
    readonly property real fixedSum: sumOver("fixedWidth")
    readonly property real nameSum: sumOver("nameWidth")
    readonly property real paddingSum: sumOver("paddingWidth")
    // How much the counted texts shrink to fit, the same for every segment. A font drawn smaller
    // is not narrower exactly in proportion (its size is rounded and hinted when drawn: up to 7 %
    // wider under X11), so texts that must shrink shrink further than their widths at full size
    // say.
    readonly property real fit: {
        if (textSum <= 0)
            return 1
        const needed = (availableWidth - paddingSum) / textSum
        return needed >= 1 ? 1 : Math.max(leastFit, needed * 0.92)
    }
    readonly property real tallestSegment: {
        let tallest = 0
        for (let i = 0; i < segmentRepeater.count; ++i)
            tallest = Math.max(tallest, segmentRepeater.itemAt(i) ? segmentRepeater.itemAt(i).implicitHeight : 0)
        return tallest
    }

    function sumOver(name) {
        let total = 0
        for (let i = 0; i < segmentRepeater.count; ++i)
            total += segmentRepeater.itemAt(i) ? segmentRepeater.itemAt(i)[name] : 0
        return total
    }

    // With room for every label on one line each segment gets room in proportion to its label.
    // With less, each keeps the room of the next narrower way of breaking it, and the rest of
    // the room goes to the segments in proportion to what they lack for the wider one.
    function widthOf(segment) {
        if (counted && textSum > 0)
            return countedWidthOf(segment)
        if (naturalWidth <= 0)
            return availableWidth / Math.max(1, segmentRepeater.count)
        if (availableWidth >= naturalWidth)
            return availableWidth * segment.naturalWidth / naturalWidth
        if (availableWidth >= phraseWidth)
            return share(segment.phraseWidth, phraseWidth, segment.naturalWidth, naturalWidth)
        return share(segment.leastWidth, leastWidth, segment.phraseWidth, phraseWidth)
    }
    // Room in proportion to the shrunk texts while they fit; otherwise each segment keeps its
    // count whole and the labels share what is left in proportion to their widths.
    function countedWidthOf(segment) {
        const room = availableWidth - paddingSum
        const whole = textSum * fit
        if (room >= whole)
            return segment.paddingWidth + segment.textWidth * fit * room / whole
        const left = Math.max(0, room - fixedSum * fit)
        return segment.paddingWidth + segment.fixedWidth * fit + segment.nameWidth * left / Math.max(1, nameSum)
    }
    function share(own, total, ownWider, totalWider) {
        if (totalWider <= total)
            return availableWidth * own / Math.max(1, total)
        return own + (availableWidth - total) * (ownWider - own) / (totalWider - total)
    }

    ScaledFont.size: Measures.detailTextSize
    ScaledFont.scaled: false
    implicitWidth: naturalWidth + leftPadding + rightPadding
    implicitHeight: Math.max(Measures.controlHeight, tallestSegment + topPadding + bottomPadding)
    padding: 2

    background: Rectangle {
        radius: Measures.controlRadius
        color: SystemColors.segmentTrack
        border.color: SystemColors.segmentTrackBorder
    }

    contentItem: Row {
        Repeater {
            id: segmentRepeater

            model: control.model

            AbstractButton {
                id: segment

                required property int index
                required property string modelData
                readonly property bool chosen: index === control.currentIndex
                // Measured apart from the label, whose own measure follows its wrapping; read
                // again whenever the font changes.
                readonly property real naturalWidth: measure(metrics.font, [label.text])
                readonly property real phraseWidth: measure(metrics.font, label.text.split("  "))
                readonly property real leastWidth: measure(metrics.font, label.text.split(/\s+/))
                readonly property string count: control.counted ? String(control.counts[index] ?? "") : ""
                readonly property string gap: "  "
                readonly property string name: control.labels[index] ?? modelData
                readonly property real nameWidth: control.counted ? metrics.advanceWidth(name) : 0
                readonly property real fixedWidth: control.counted ? metrics.advanceWidth(gap + count) : 0
                readonly property real textWidth: nameWidth + fixedWidth + 1
                readonly property real paddingWidth: leftPadding + rightPadding

                function measure(font, texts) {
                    const widths = texts.map(text => metrics.advanceWidth(text))
                    return Math.ceil(Math.max(0, ...widths)) + 1 + leftPadding + rightPadding
                }

                objectName: "segment:" + modelData
                text: name + (control.counted ? gap + count : "")
                Accessible.name: text.replace(/\s+/g, " ")
                width: control.widthOf(segment)
                height: control.availableHeight
                leftPadding: Measures.segmentHorizontalPadding
                rightPadding: Measures.segmentHorizontalPadding
                topPadding: Measures.controlVerticalPadding
                bottomPadding: Measures.controlVerticalPadding
                focusPolicy: Qt.TabFocus
                onClicked: control.activated(index)
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()

                FocusRing {
                    visible: segment.visualFocus
                    controlRadius: Measures.fieldRadius
                }

                background: Item {
                    Rectangle {
                        anchors.fill: parent
                        radius: Measures.fieldRadius
                        color: segment.chosen ? control.tint
                                              : (segment.pressed ? SystemColors.segmentPressed : SystemColors.clear)
                        border.color: segment.chosen && control.raised ? SystemColors.segmentChosenBorder
                                                                        : SystemColors.clear
                    }
                    // A divider between two segments neither of which is chosen.
                    Rectangle {
                        visible: segment.index > 0 && !segment.chosen && segment.index - 1 !== control.currentIndex
                        width: Measures.hairline
                        height: parent.height - 2 * control.dividerInset
                        anchors.verticalCenter: parent.verticalCenter
                        color: SystemColors.separator
                    }
                }
                contentItem: Item {
                    implicitWidth: control.counted ? countedLine.implicitWidth : label.implicitWidth
                    // Counted, one line of the full-size font whatever the texts.
                    implicitHeight: control.counted ? Math.ceil(metrics.height) : label.implicitHeight

                    Label {
                        id: label

                        objectName: "segmentText"
                        visible: !control.counted
                        width: parent.width
                        height: parent.height
                        text: segment.text
                        font.weight: segment.chosen ? Font.Medium : control.font.weight
                        color: segment.chosen ? control.chosenTextColor : control.textColor
                        wrapMode: Text.WordWrap
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter

                        FontMetrics {
                            id: metrics
                            font: label.font
                        }
                    }
                    Row {
                        id: countedLine

                        visible: control.counted
                        anchors.centerIn: parent

                        Label {
                            id: segmentName

                            objectName: "segmentName"
                            width: Math.min(implicitWidth, segment.availableWidth - countText.implicitWidth)
                            text: segment.name
                            font.family: label.font.family
                            font.weight: label.font.weight
                            // Unhinted, as the scaled font is, so that its width follows its size.
                            font.hintingPreference: Font.PreferNoHinting
                            // In points, which a font given in pixels reports too.
                            font.pointSize: label.font.pointSize * control.fit
                            color: label.color
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        Label {
                            id: countText

                            objectName: "segmentCount"
                            text: segment.gap + segment.count
                            font: segmentName.font
                            color: label.color
                            maximumLineCount: 1
                        }
                    }
                }
            }
        }
    }
}
