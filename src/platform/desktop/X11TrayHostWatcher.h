#pragma once

#include "platform/desktop/TrayHostWatcher.h"

#include <QAbstractNativeEventFilter>

#include <xcb/xcb.h>

namespace platform {

// The XEmbed system tray of an X screen: a host is present while a client owns the
// _NET_SYSTEM_TRAY_S<screen> selection, and a new owner announces itself with a MANAGER client
// message on the root window, which the GUI's connection receives among its events.
class X11TrayHostWatcher final : public TrayHostWatcher, private QAbstractNativeEventFilter {
public:
    // Over the GUI's own connection, for the screen the connection was opened on.
    explicit X11TrayHostWatcher(xcb_connection_t *connection, QObject *parent = nullptr);
    ~X11TrayHostWatcher() override;

    bool isHostPresent() const override;

private:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

    xcb_connection_t *m_connection;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
    xcb_atom_t m_manager = XCB_ATOM_NONE;
};

} // namespace platform
