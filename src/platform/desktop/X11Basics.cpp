/*
 * Blocking lookups shared by the X11 tray code: atoms by name, the screen the display string
 * names, and the tray selection's name built from that number.
 */
#include "platform/desktop/X11Basics.h"

namespace platform::x11 {

xcb_atom_t internAtom(xcb_connection_t *connection, const QByteArray &name) {
    // The 0 (only_if_exists off) makes the server create a missing atom, so a name can be compared
    // with later events even if no client has used it yet.
    const Owned<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.constData()),
        nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

int screenNumber() {
    char *host = nullptr;
    int display = 0;
    int screen = 0;
    // A null name makes xcb read the DISPLAY variable. If it cannot be parsed, screen 0 is
    // assumed.
    if (!xcb_parse_display(nullptr, &host, &display, &screen))
        return 0;
    std::free(host);
    return screen;
}

QByteArray traySelectionName() {
    return "_NET_SYSTEM_TRAY_S" + QByteArray::number(screenNumber());
}

} // namespace platform::x11
