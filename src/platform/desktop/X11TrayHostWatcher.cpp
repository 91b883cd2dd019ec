#include "platform/desktop/X11TrayHostWatcher.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QMetaObject>

#include <cstdlib>
#include <memory>

namespace platform {
namespace {

struct FreeDeleter {
    void operator()(void *pointer) const { std::free(pointer); }
};

xcb_atom_t internAtom(xcb_connection_t *connection, const QByteArray &name) {
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeDeleter> reply(xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.constData()),
        nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The screen number of the display the connection was opened on (":0.1" is screen 1).
int screenNumber() {
    char *host = nullptr;
    int display = 0;
    int screen = 0;
    if (!xcb_parse_display(nullptr, &host, &display, &screen))
        return 0;
    std::free(host);
    return screen;
}

} // namespace

X11TrayHostWatcher::X11TrayHostWatcher(xcb_connection_t *connection, QObject *parent)
    : TrayHostWatcher(parent), m_connection(connection),
      m_selection(
          internAtom(connection, "_NET_SYSTEM_TRAY_S" + QByteArray::number(screenNumber()))),
      m_manager(internAtom(connection, "MANAGER")) {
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
    const std::unique_ptr<xcb_get_selection_owner_reply_t, FreeDeleter> reply(
        xcb_get_selection_owner_reply(m_connection,
                                      xcb_get_selection_owner(m_connection, m_selection), nullptr));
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
