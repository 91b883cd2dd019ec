/*
 * Decides from environment variables where it can, and opens a trial X connection only when the
 * answer depends on an X server.
 */
#include "platform/DisplayAvailability.h"

#include <xcb/xcb.h>

namespace platform {

DisplayAvailability displayAvailability() {
    // Only the part before the first colon names the platform: "xcb:option" is treated as "xcb".
    const QString platformName = qEnvironmentVariable("QT_QPA_PLATFORM").section(u':', 0, 0);
    if (!platformName.isEmpty() && platformName != u"xcb" && !platformName.startsWith(u"wayland"))
        return {true, {}};
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && platformName != u"xcb")
        return {true, {}};
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return {false, QStringLiteral("no display (DISPLAY is not set)")};
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const bool connected = xcb_connection_has_error(connection) == 0;
    // xcb_connect returns an object even on failure, so it is released on both outcomes.
    xcb_disconnect(connection);
    if (!connected)
        return {false, QStringLiteral("cannot connect to the display %1")
                           .arg(qEnvironmentVariable("DISPLAY"))};
    return {true, {}};
}

} // namespace platform
