#pragma once

#include "platform/desktop/TrayColorsWatcher.h"

#include <QAbstractNativeEventFilter>
#include <QSet>

#include <xcb/xcb.h>

namespace platform {

// The XEmbed tray's colours: the _NET_SYSTEM_TRAY_COLORS property of the window that owns the
// _NET_SYSTEM_TRAY_S<screen> selection where the tray sets it, and the pixels of the tray
// around the icon. Changes arrive among the GUI connection's events: PropertyNotify from the
// owner, the MANAGER message of a new tray, and the structure events of our own windows.
class X11TrayColorsWatcher final : public TrayColorsWatcher, private QAbstractNativeEventFilter {
public:
    // Over the GUI's own connection, for the screen the connection was opened on.
    explicit X11TrayColorsWatcher(xcb_connection_t *connection, QObject *parent = nullptr);
    ~X11TrayColorsWatcher() override;

    TrayColors colorsAround(const QRect &icon) const override;

private:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;
    // Asks the server for the property changes of the selection's present owner.
    void watchOwner();
    std::optional<QColor> foreground() const;
    std::optional<QColor> background(const QRect &icon) const;
    void announceChange();
    // Watches the owner again (a new tray, or the toolkit changed the mask) and announces.
    void rewatchAndAnnounce();

    xcb_connection_t *m_connection;
    xcb_window_t m_root = XCB_NONE;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
    xcb_atom_t m_manager = XCB_ATOM_NONE;
    xcb_atom_t m_colors = XCB_ATOM_NONE;
    xcb_window_t m_owner = XCB_NONE;
    // Windows of ours that another client's window took in: a tray's dock, or a frame.
    QSet<xcb_window_t> m_docked;
};

} // namespace platform
