#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

// What is known of the tray an icon sits in, for choosing the colour of its glyph.
struct TrayColors {
    // The colour the tray asks its icons to draw in, where it says.
    std::optional<QColor> foreground;
    // The tray's own colour around the icon, where it could be seen.
    std::optional<QColor> background;
};

// The normal foreground colour of a _NET_SYSTEM_TRAY_COLORS property: twelve 16-bit components,
// red, green and blue of the normal, error, warning and success colours in turn. Nothing when
// the property is shorter or a component is out of range.
std::optional<QColor> trayForegroundOf(const std::vector<std::uint32_t> &property);

// The colour most pixels of `image` have outside `icon` (the icon's place in the image): the
// tray's background, whatever gradient, border or neighbouring icon shares the strip with it.
// Nothing when no pixel lies outside `icon`.
std::optional<QColor> backgroundAround(const QImage &image, const QRect &icon);

} // namespace platform
