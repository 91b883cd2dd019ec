/*
 * Holds one process-wide appearance flag and spreads its changes. setDark() emits on a single
 * notifier object, and each publicly constructed instance relays that signal as its own, so
 * bindings read the colours again.
 */
#include "ui/SystemColors.h"

#include "ui/Contrast.h"

namespace {

bool darkAppearance = false;

} // namespace

SystemColors::SystemColors(QObject *parent) : QObject(parent) {
    connect(&notifier(), &SystemColors::appearanceChanged, this, &SystemColors::appearanceChanged);
}

// The notifier is built without the connection: the public constructor calls notifier(), which
// would re-enter its own initialisation.
SystemColors::SystemColors(NotifierTag) {}

SystemColors &SystemColors::notifier() {
    static SystemColors notifier{NotifierTag{}};
    return notifier;
}

bool SystemColors::isDark() {
    return darkAppearance;
}

void SystemColors::setDark(bool dark) {
    if (dark == darkAppearance)
        return;
    // The flag changes before the signal, so handlers already read the new colours.
    darkAppearance = dark;
    emit notifier().appearanceChanged();
}

QColor SystemColors::withOpacity(const QColor &color, double opacity) {
    QColor result = color;
    // Multiplies rather than replaces: alpha 0.6 at opacity 0.5 gives 0.3.
    result.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return result;
}

QPalette SystemColors::controlsPalette() {
    QPalette palette(isDark() ? QColor(0x3a, 0x3a, 0x3c) : QColor(0xf6, 0xf6, 0xf6),
                     windowBackground());
    palette.setColor(QPalette::Base, surface());
    palette.setColor(QPalette::WindowText, label());
    palette.setColor(QPalette::Text, label());
    palette.setColor(QPalette::ButtonText, label());
    palette.setColor(QPalette::Highlight, controlAccent());
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::PlaceholderText, secondary());
    return palette;
}

QColor SystemColors::textOn(const QColor &fill) {
    return contrast::textOn(fill, ink());
}
