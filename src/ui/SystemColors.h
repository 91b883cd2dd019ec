#pragma once

#include <QColor>
#include <QObject>
#include <QPalette>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The palette: every colour the views use besides the theme's, in the light appearance or, once
// `setDark(true)`, the dark one. The foreground levels of text and symbols, the status colours,
// the system accent of prominent buttons, and the fills and borders of surfaces and controls.
// Every text level reads as small text (4.5:1) on every surface of its appearance.
class SystemColors : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ isDark NOTIFY appearanceChanged)
    Q_PROPERTY(QColor primary READ primary NOTIFY appearanceChanged)
    Q_PROPERTY(QColor secondary READ secondary NOTIFY appearanceChanged)
    Q_PROPERTY(QColor tertiary READ tertiary NOTIFY appearanceChanged)
    Q_PROPERTY(QColor systemGray READ systemGray NOTIFY appearanceChanged)
    Q_PROPERTY(QColor systemOrange READ systemOrange NOTIFY appearanceChanged)
    Q_PROPERTY(QColor systemGreen READ systemGreen NOTIFY appearanceChanged)
    Q_PROPERTY(QColor controlAccent READ controlAccent NOTIFY appearanceChanged)
    Q_PROPERTY(QColor surface READ surface NOTIFY appearanceChanged)
    Q_PROPERTY(QColor clear READ clear NOTIFY appearanceChanged)
    Q_PROPERTY(QColor label READ label NOTIFY appearanceChanged)
    Q_PROPERTY(QColor windowBackground READ windowBackground NOTIFY appearanceChanged)
    Q_PROPERTY(QColor popoverBackground READ popoverBackground NOTIFY appearanceChanged)
    Q_PROPERTY(QColor popoverEdge READ popoverEdge NOTIFY appearanceChanged)
    Q_PROPERTY(QColor controlBorder READ controlBorder NOTIFY appearanceChanged)
    Q_PROPERTY(QColor controlPressed READ controlPressed NOTIFY appearanceChanged)
    Q_PROPERTY(QColor menuPressed READ menuPressed NOTIFY appearanceChanged)
    Q_PROPERTY(QColor segmentTrack READ segmentTrack NOTIFY appearanceChanged)
    Q_PROPERTY(QColor segmentTrackBorder READ segmentTrackBorder NOTIFY appearanceChanged)
    Q_PROPERTY(QColor segmentPressed READ segmentPressed NOTIFY appearanceChanged)
    Q_PROPERTY(QColor segmentChosenBorder READ segmentChosenBorder NOTIFY appearanceChanged)
    Q_PROPERTY(QColor switchOff READ switchOff NOTIFY appearanceChanged)
    Q_PROPERTY(QColor groupedFill READ groupedFill NOTIFY appearanceChanged)
    Q_PROPERTY(QColor cardShadow READ cardShadow NOTIFY appearanceChanged)
    Q_PROPERTY(QColor hairline READ hairline NOTIFY appearanceChanged)
    Q_PROPERTY(QColor separator READ separator NOTIFY appearanceChanged)
    Q_PROPERTY(QColor knobBorder READ knobBorder NOTIFY appearanceChanged)
    Q_PROPERTY(QColor noticeBackground READ noticeBackground NOTIFY appearanceChanged)
    Q_PROPERTY(QColor noticeText READ noticeText NOTIFY appearanceChanged)
    Q_PROPERTY(QColor focusRing READ focusRing NOTIFY appearanceChanged)

public:
    explicit SystemColors(QObject *parent = nullptr);

    // Which appearance every colour below is of; changing it notifies every instance.
    static bool isDark();
    static void setDark(bool dark);

    static QColor primary() {
        return pick(QColor::fromRgbF(0, 0, 0, 0.85F), QColor::fromRgbF(1, 1, 1, 0.88F));
    }
    // Dark enough for small text on every background of the views (4.5:1 at least).
    static QColor secondary() {
        return pick(QColor::fromRgbF(0, 0, 0, 0.6F), QColor::fromRgbF(1, 1, 1, 0.62F));
    }
    static QColor tertiary() {
        return pick(QColor::fromRgbF(0, 0, 0, 0.26F), QColor::fromRgbF(1, 1, 1, 0.3F));
    }
    static QColor systemGray() { return QColor(142, 142, 147); }
    static QColor systemOrange() { return pick(QColor(255, 149, 0), QColor(255, 159, 10)); }
    static QColor systemGreen() { return pick(QColor(52, 199, 89), QColor(48, 209, 88)); }
    // A deep blue that white small text reads on (4.8:1).
    static QColor controlAccent() { return QColor(0, 110, 230); }

    // The fills, borders and text of the views.
    // Cards, fields, buttons.
    static QColor surface() { return pick(QColor(Qt::white), QColor(0x2c, 0x2c, 0x2e)); }
    // No fill or border.
    static QColor clear() { return QColor(Qt::transparent); }
    // Text of panels and segments.
    static QColor label() { return pick(ink(), QColor(0xf2, 0xf2, 0xf7)); }
    // The dark text that reads on light fills in either appearance.
    static QColor ink() { return QColor(0x1d, 0x1d, 0x1f); }
    // Settings window, capture panel.
    static QColor windowBackground() {
        return pick(QColor(0xec, 0xec, 0xec), QColor(0x1e, 0x1e, 0x1e));
    }
    // The menu-bar popover.
    static QColor popoverBackground() {
        return pick(QColor(0xf7, 0xf7, 0xf7), QColor(0x25, 0x25, 0x27));
    }
    // Its one-pixel edge.
    static QColor popoverEdge() { return pick(QColor(0xa8, 0xa8, 0xad), QColor(0x5a, 0x5a, 0x5e)); }
    // Fields and plain buttons.
    static QColor controlBorder() {
        return pick(QColor(0xc8, 0xc8, 0xcc), QColor(0x54, 0x54, 0x58));
    }
    // A pressed push button.
    static QColor controlPressed() {
        return pick(QColor(0xe6, 0xe6, 0xe6), QColor(0x3a, 0x3a, 0x3c));
    }
    // A pressed pop-up button.
    static QColor menuPressed() { return pick(QColor(0xf0, 0xf0, 0xf0), QColor(0x3a, 0x3a, 0x3c)); }
    // Segmented control.
    static QColor segmentTrack() {
        return pick(QColor(0xe4, 0xe4, 0xe7), QColor(0x1c, 0x1c, 0x1e));
    }
    static QColor segmentTrackBorder() {
        return pick(QColor(0xd3, 0xd3, 0xd8), QColor(0x3a, 0x3a, 0x3c));
    }
    static QColor segmentPressed() {
        return pick(QColor(0xd8, 0xd8, 0xdc), QColor(0x48, 0x48, 0x4a));
    }
    static QColor segmentChosenBorder() {
        return pick(QColor(0xc9, 0xc9, 0xce), QColor(0x5a, 0x5a, 0x5e));
    }
    // The track of a switch that is off.
    static QColor switchOff() { return pick(QColor(0xd9, 0xd9, 0xdc), QColor(0x48, 0x48, 0x4a)); }
    // Form sections.
    static QColor groupedFill() {
        return pick(QColor::fromRgbF(0, 0, 0, 0.03F), QColor::fromRgbF(1, 1, 1, 0.05F));
    }
    static QColor cardShadow() {
        return pick(QColor::fromRgbF(0, 0, 0, 0.05F), QColor::fromRgbF(0, 0, 0, 0.3F));
    }
    // Borders and separators of groups.
    static QColor hairline() {
        return pick(QColor::fromRgbF(0, 0, 0, 0.08F), QColor::fromRgbF(1, 1, 1, 0.1F));
    }
    static QColor separator() {
        return pick(QColor::fromRgbF(0, 0, 0, 0.1F), QColor::fromRgbF(1, 1, 1, 0.16F));
    }
    // The knob of a switch.
    static QColor knobBorder() {
        return pick(QColor::fromRgbF(0, 0, 0, 0.15F), QColor::fromRgbF(0, 0, 0, 0.3F));
    }
    // The notice bar: a strip in the opposite appearance, nearly opaque, and its text.
    static QColor noticeBackground() {
        return pick(QColor::fromRgbF(0, 0, 0, 0.8F), QColor::fromRgbF(0.95F, 0.95F, 0.97F, 0.95F));
    }
    static QColor noticeText() { return pick(QColor(Qt::white), ink()); }
    // The ring around the control that has the keyboard focus: a blue that stands out from every
    // surface and window background, whatever the theme.
    static QColor focusRing() { return pick(QColor(0, 95, 204), QColor(77, 163, 255)); }

    // `color` with its opacity multiplied by `opacity`.
    Q_INVOKABLE static QColor withOpacity(const QColor &color, double opacity);
    // The text colour that reads on `fill`: white on dark fills, the dark label colour on light.
    Q_INVOKABLE static QColor textOn(const QColor &fill);
    // The palette of the controls that take their colours from it (fields, pop-up lists), in
    // the current appearance.
    static QPalette controlsPalette();

signals:
    void appearanceChanged();

private:
    struct NotifierTag {};
    // The instance that tells every other one (one per QML engine) of a change of appearance.
    explicit SystemColors(NotifierTag);
    static SystemColors &notifier();
    static QColor pick(const QColor &light, const QColor &dark) { return isDark() ? dark : light; }
};
