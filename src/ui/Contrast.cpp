/*
 * Measures how well text stands out from a fill and picks or adjusts colours by that measure. The
 * choices rest on ratio, which compares two luminances; movedUntilReadable tries ever darker or
 * lighter versions of a colour against it. Since ratio takes no account of alpha, a translucent
 * colour has to go through composite first.
 */
#include "ui/Contrast.h"

#include <algorithm>
#include <cmath>

namespace contrast {

namespace {

double linear(double component) {
    return component <= 0.04045 ? component / 12.92 : std::pow((component + 0.055) / 1.055, 2.4);
}

QColor shaded(const QColor &color, double towardsBlack) {
    const double keep = 1.0 - towardsBlack;
    return QColor::fromRgbF(static_cast<float>(color.redF() * keep),
                            static_cast<float>(color.greenF() * keep),
                            static_cast<float>(color.blueF() * keep));
}

QColor tinted(const QColor &color, double towardsWhite) {
    // Each component goes the same share of its own way to 1, so 0.2 moved by 0.5 becomes 0.6 and
    // none can pass 1.
    const auto mix = [towardsWhite](double component) {
        return static_cast<float>(component + (1.0 - component) * towardsWhite);
    };
    return QColor::fromRgbF(mix(color.redF()), mix(color.greenF()), mix(color.blueF()));
}

template <typename Step>
QColor movedUntilReadable(const QColor &text, const QColor &fill, double minimum, Step step) {
    // Counting in whole steps makes the last one exactly 1.0, which is full black or white.
    constexpr int steps = 100;
    for (int at = 0; at <= steps; ++at) {
        const QColor candidate = step(text, double(at) / steps);
        if (ratio(candidate, fill) >= minimum)
            return at == 0 ? text : candidate;
    }
    // No step was enough, as when a dark grey is shaded on a black fill; the caller gets the end
    // colour although it misses `minimum`.
    return step(text, 1.0);
}

} // namespace

double relativeLuminance(const QColor &color) {
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

double ratio(const QColor &first, const QColor &second) {
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    // The 0.05 keeps the divisor above zero for black: white on black gives 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor composite(const QColor &top, const QColor &bottom) {
    const QColor front = top.toRgb();
    const QColor back = bottom.toRgb();
    const double alpha = front.alphaF();
    const auto mix = [alpha](double over, double under) {
        return static_cast<float>(over * alpha + under * (1.0 - alpha));
    };
    return QColor::fromRgbF(mix(front.redF(), back.redF()), mix(front.greenF(), back.greenF()),
                            mix(front.blueF(), back.blueF()));
}

QColor textOn(const QColor &fill, const QColor &dark) {
    const QColor white(Qt::white);
    if (ratio(white, fill) >= smallText)
        return white;
    // A tie goes to white.
    return ratio(white, fill) >= ratio(dark, fill) ? white : dark;
}

QColor shadedUntilReadable(const QColor &text, const QColor &fill, double minimum) {
    return movedUntilReadable(text, fill, minimum, shaded);
}

QColor tintedUntilReadable(const QColor &text, const QColor &fill, double minimum) {
    return movedUntilReadable(text, fill, minimum, tinted);
}

} // namespace contrast
