#include "platform/desktop/X11TrayHostWatcher.h"

#include "platform/desktop/X11Basics.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace platform {

X11TrayHostWatcher::X11TrayHostWatcher(xcb_connection_t *connection, QObject *parent)
    : TrayHostWatcher(parent), m_connection(connection),
      m_selection(x11::internAtom(connection, x11::traySelectionName())),
      m_manager(x11::internAtom(connection, "MANAGER")) {
    // The GUI already selects structure notifications on the root window, which is how the
    // MANAGER messages reach this connection.
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11TrayHostWatcher::~X11TrayHostWatcher() {
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
}

bool X11TrayHostWatcher::isHostPresent() const {
    if (m_selection == XCB_ATOM_NONE)
        return false;
    const x11::Owned<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, m_selection), nullptr));
    return reply && reply->owner != XCB_NONE;
}

bool X11TrayHostWatcher::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) {
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & ~0x80) != XCB_CLIENT_MESSAGE)
        return false;
    const auto *client = static_cast<const xcb_client_message_event_t *>(message);
    if (m_manager == XCB_ATOM_NONE || client->type != m_manager || client->format != 32 ||
        client->data.data32[1] != m_selection)
        return false;
    // The toolkit handles the message too (its own tray tracking); this only adds a signal.
    QMetaObject::invokeMethod(this, &TrayHostWatcher::hostAppeared, Qt::QueuedConnection);
    return false;
}

} // namespace platform
