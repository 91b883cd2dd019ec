/*
 * Keeps each theme's pair of accent colours in one switch; the component functions hand them out
 * as exact doubles, and the QColor functions convert those same doubles.
 */
#include "settings/AppTheme.h"

namespace {

struct ThemeColors {
    ThemeColor accent;
    ThemeColor accentSecondary;
};

ThemeColors colors(AppTheme theme) {
    switch (theme) {
    case AppTheme::aurora:
        // The decimal point matters: 14 / 255 in integers would be 0, while 14.0 / 255 is about
        // 0.055.
        return {{14.0 / 255, 165.0 / 255, 233.0 / 255}, {139.0 / 255, 92.0 / 255, 246.0 / 255}};
    case AppTheme::sunset:
        return {{1.0, 0.541, 0.298}, {0.925, 0.251, 0.478}};
    case AppTheme::ocean:
        return {{0.149, 0.776, 0.855}, {0.086, 0.396, 0.753}};
    case AppTheme::forest:
        return {{0.612, 0.8, 0.396}, {0.18, 0.49, 0.196}};
    case AppTheme::dusk:
        return {{0.671, 0.278, 0.737}, {0.224, 0.286, 0.671}};
    case AppTheme::rose:
        return {{0.957, 0.561, 0.694}, {0.773, 0.157, 0.157}};
    case AppTheme::midnight:
        return {{0.102, 0.137, 0.494}, {0.051, 0.278, 0.631}};
    }
    // Only a value outside the enumerators gets here; the recursion ends after one step because
    // aurora has its own case.
    return colors(AppTheme::aurora);
}

QColor toQColor(const ThemeColor &color) {
    // No alpha is passed, so fromRgbF's default of 1 makes the colour opaque.
    return QColor::fromRgbF(static_cast<float>(color.red), static_cast<float>(color.green),
                            static_cast<float>(color.blue));
}

} // namespace

ThemeColor accentComponents(AppTheme theme) {
    return colors(theme).accent;
}

ThemeColor accentSecondaryComponents(AppTheme theme) {
    return colors(theme).accentSecondary;
}

QColor accent(AppTheme theme) {
    return toQColor(accentComponents(theme));
}

QColor accentSecondary(AppTheme theme) {
    return toQColor(accentSecondaryComponents(theme));
}
