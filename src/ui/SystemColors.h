#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The palette: every colour the views use besides the theme's, those of the light appearance.
// The foreground levels of text and symbols, the status colours, the system accent of prominent
// buttons, and the fills and borders of surfaces and controls.
class SystemColors : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor primary READ primary CONSTANT)
    Q_PROPERTY(QColor secondary READ secondary CONSTANT)
    Q_PROPERTY(QColor tertiary READ tertiary CONSTANT)
    Q_PROPERTY(QColor systemGray READ systemGray CONSTANT)
    Q_PROPERTY(QColor systemOrange READ systemOrange CONSTANT)
    Q_PROPERTY(QColor systemGreen READ systemGreen CONSTANT)
    Q_PROPERTY(QColor controlAccent READ controlAccent CONSTANT)
    Q_PROPERTY(QColor surface READ surface CONSTANT)
    Q_PROPERTY(QColor clear READ clear CONSTANT)
    Q_PROPERTY(QColor label READ label CONSTANT)
    Q_PROPERTY(QColor windowBackground READ windowBackground CONSTANT)
    Q_PROPERTY(QColor popoverBackground READ popoverBackground CONSTANT)
    Q_PROPERTY(QColor popoverEdge READ popoverEdge CONSTANT)
    Q_PROPERTY(QColor controlBorder READ controlBorder CONSTANT)
    Q_PROPERTY(QColor controlPressed READ controlPressed CONSTANT)
    Q_PROPERTY(QColor menuPressed READ menuPressed CONSTANT)
    Q_PROPERTY(QColor segmentTrack READ segmentTrack CONSTANT)
    Q_PROPERTY(QColor segmentTrackBorder READ segmentTrackBorder CONSTANT)
    Q_PROPERTY(QColor segmentPressed READ segmentPressed CONSTANT)
    Q_PROPERTY(QColor segmentChosenBorder READ segmentChosenBorder CONSTANT)
    Q_PROPERTY(QColor switchOff READ switchOff CONSTANT)
    Q_PROPERTY(QColor groupedFill READ groupedFill CONSTANT)
    Q_PROPERTY(QColor cardShadow READ cardShadow CONSTANT)
    Q_PROPERTY(QColor hairline READ hairline CONSTANT)
    Q_PROPERTY(QColor separator READ separator CONSTANT)
    Q_PROPERTY(QColor knobBorder READ knobBorder CONSTANT)
    Q_PROPERTY(QColor noticeBackground READ noticeBackground CONSTANT)
    Q_PROPERTY(QColor noticeText READ noticeText CONSTANT)
    Q_PROPERTY(QColor focusRing READ focusRing CONSTANT)

public:
    using QObject::QObject;

    static QColor primary() { return QColor::fromRgbF(0, 0, 0, 0.85F); }
    static QColor secondary() { return QColor::fromRgbF(0, 0, 0, 0.5F); }
    static QColor tertiary() { return QColor::fromRgbF(0, 0, 0, 0.26F); }
    static QColor systemGray() { return QColor(142, 142, 147); }
    static QColor systemOrange() { return QColor(255, 149, 0); }
    static QColor systemGreen() { return QColor(52, 199, 89); }
    static QColor controlAccent() { return QColor(0, 122, 255); }

    // The light appearance's fills, borders and text of the views.
    // Cards, fields, buttons.
    static QColor surface() { return QColor(Qt::white); }
    // No fill or border.
    static QColor clear() { return QColor(Qt::transparent); }
    // Text of panels and segments.
    static QColor label() { return QColor(0x1d, 0x1d, 0x1f); }
    // Settings window, capture panel.
    static QColor windowBackground() { return QColor(0xec, 0xec, 0xec); }
    // The menu-bar popover.
    static QColor popoverBackground() { return QColor(0xf7, 0xf7, 0xf7); }
    // Its one-pixel edge.
    static QColor popoverEdge() { return QColor(0xa8, 0xa8, 0xad); }
    // Fields and plain buttons.
    static QColor controlBorder() { return QColor(0xc8, 0xc8, 0xcc); }
    // A pressed push button.
    static QColor controlPressed() { return QColor(0xe6, 0xe6, 0xe6); }
    // A pressed pop-up button.
    static QColor menuPressed() { return QColor(0xf0, 0xf0, 0xf0); }
    // Segmented control.
    static QColor segmentTrack() { return QColor(0xe4, 0xe4, 0xe7); }
    static QColor segmentTrackBorder() { return QColor(0xd3, 0xd3, 0xd8); }
    static QColor segmentPressed() { return QColor(0xd8, 0xd8, 0xdc); }
    static QColor segmentChosenBorder() { return QColor(0xc9, 0xc9, 0xce); }
    // The track of a switch that is off.
    static QColor switchOff() { return QColor(0xd9, 0xd9, 0xdc); }
    // Form sections.
    static QColor groupedFill() { return QColor::fromRgbF(0, 0, 0, 0.03F); }
    static QColor cardShadow() { return QColor::fromRgbF(0, 0, 0, 0.05F); }
    // Borders and separators of groups.
    static QColor hairline() { return QColor::fromRgbF(0, 0, 0, 0.08F); }
    static QColor separator() { return QColor::fromRgbF(0, 0, 0, 0.1F); }
    // The knob of a switch.
    static QColor knobBorder() { return QColor::fromRgbF(0, 0, 0, 0.15F); }
    // The notice bar: light text on a dark, nearly opaque strip.
    static QColor noticeBackground() { return QColor::fromRgbF(0, 0, 0, 0.8F); }
    static QColor noticeText() { return QColor(Qt::white); }
    // The ring around the control that has the keyboard focus: a deep blue that stands out
    // from every surface and window background, whatever the theme.
    static QColor focusRing() { return QColor(0, 95, 204); }

    // `color` with its opacity multiplied by `opacity`.
    Q_INVOKABLE static QColor withOpacity(const QColor &color, double opacity);
    // The text colour that reads on `fill`: white on dark fills, the dark label colour on light.
    Q_INVOKABLE static QColor textOn(const QColor &fill);
};
