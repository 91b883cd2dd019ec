#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

namespace platform {

// What is known about the place of a tray popover when it opens, in the logical
// (device-independent) coordinates of the screen it opens on.
struct PopoverAnchor {
    // The whole screen, and the part of it that panels leave free.
    QRect screen;
    QRect available;
    // The tray icon; an invalid rectangle when the tray does not tell (StatusNotifierItem hosts).
    QRect icon;
    // Where the click that opened the popover was; none when it was opened another way.
    std::optional<QPoint> pointer;
};

// Where a popover of `preferred` size goes: beside the icon, or else beside the pointer, on the
// side away from the nearest screen edge (below a top panel, above a bottom panel, right of a
// left panel, left of a right panel); at the top-right of the free area when neither is known.
// It is kept inside the free area, a small margin from its edges when there is room, and shrunk
// to fit, though never below `minimum`: a popover that cannot fit even then starts at the free
// area's top-left corner.
QRect popoverGeometry(QSize preferred, QSize minimum, const PopoverAnchor &anchor);

} // namespace platform
