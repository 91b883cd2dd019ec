#pragma once

#include <QString>

namespace platform {

// Whether a graphical application can start here: the chosen Qt platform draws without a
// display (offscreen, minimal), a Wayland display is named, or the X display answers. Otherwise
// the reason, in a few words.
struct DisplayAvailability {
    bool available = false;
    QString reason;
};
DisplayAvailability displayAvailability();

} // namespace platform
