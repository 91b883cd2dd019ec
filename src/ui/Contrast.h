#pragma once

#include <QColor>

// Legibility of text on a coloured fill, by the WCAG relative luminance and contrast ratio.
namespace contrast {

// The least ratio at which text on a fill counts as readable here (large or bold text).
inline constexpr double readable = 3.0;
// The least ratio for text under 18 pixels: captions, dates, chips, hints.
inline constexpr double smallText = 4.5;

// 0 for black to 1 for white; the alpha component is ignored.
double relativeLuminance(const QColor &color);
// From 1 (the same luminance) to 21 (black on white); symmetric.
double ratio(const QColor &first, const QColor &second);
// `top` painted with its alpha over the opaque `bottom`.
QColor composite(const QColor &top, const QColor &bottom);
// White where it reads on `fill` as small text does, as on the platform's accent buttons;
// otherwise the one of white and the dark label colour that reads better.
QColor textOn(const QColor &fill, const QColor &dark);
// `text` itself when it reaches `minimum` on `fill`; otherwise `text` shaded towards black
// just far enough that it does, so the hue stays.
QColor shadedUntilReadable(const QColor &text, const QColor &fill, double minimum = readable);
// The same towards white, for text on a dark fill.
QColor tintedUntilReadable(const QColor &text, const QColor &fill, double minimum = readable);

} // namespace contrast
