#pragma once

#include <QByteArray>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace platform::x11 {

// Frees what libxcb hands out (replies) when it goes.
struct FreeDeleter {
    void operator()(void *pointer) const { std::free(pointer); }
};
template <typename Reply> using Owned = std::unique_ptr<Reply, FreeDeleter>;

// XCB_ATOM_NONE when the server does not answer.
xcb_atom_t internAtom(xcb_connection_t *connection, const QByteArray &name);

// The number of the screen the display names (":0.1" is screen 1).
int screenNumber();

// The system tray's selection on that screen, _NET_SYSTEM_TRAY_S<screen>.
QByteArray traySelectionName();

} // namespace platform::x11
