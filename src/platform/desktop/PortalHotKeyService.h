#pragma once

#include "platform/desktop/HotKeyService.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>

#include <map>
#include <vector>

class QDBusMessage;

namespace platform {

// Hot keys through the desktop portal's GlobalShortcuts interface (Wayland sessions, where no
// client may grab keys). Each registration is a portal session of its own with one shortcut,
// bound with the combination as its preferred trigger; the desktop may ask the user to confirm
// it or let them pick another. Presses arrive as the portal's Activated signal.
//
// The portal answers asynchronously, so a registration is accepted at once with a reference;
// a portal that later refuses the session or the binding leaves it without presses, silently.
// Unregistering closes the registration's session.
class PortalHotKeyService final : public QObject, public HotKeyService {
    Q_OBJECT

public:
    // Over the given bus, which must be connected.
    explicit PortalHotKeyService(const QDBusConnection &bus, QObject *parent = nullptr);

    // Whether the bus has a desktop portal that offers GlobalShortcuts. Waits for the answer.
    static bool isOffered(const QDBusConnection &bus);
    // The combination in the portal's trigger syntax ("CTRL+ALT+n"), or none for a key code
    // outside the ANSI table.
    static std::optional<QString> trigger(std::uint32_t keyCode, std::uint32_t modifiers);

    void installEventHandler(EventHandler handler) override;
    std::optional<HotKeyRef> registerEventHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
                                                 HotKeyId id) override;
    void unregisterEventHotKey(HotKeyRef ref) override;

private slots:
    void requestAnswered(const QDBusMessage &response);
    void activated(const QDBusMessage &signal);

private:
    struct Registration {
        HotKeyId id;
        QString trigger;
        QString session; // empty until the portal has created it
    };
    enum class Step { createSession, bindShortcuts };
    struct PendingRequest {
        HotKeyRef ref;
        Step step;
    };

    // Starts a portal request: listens for its answer on the path the portal will give it, then
    // calls `method` with `arguments` followed by the options carrying the request's token.
    void request(HotKeyRef ref, Step step, const QString &method, QVariantList arguments,
                 QVariantMap options);
    void bind(HotKeyRef ref);
    void closeSession(const QString &session);

    QDBusConnection m_bus;
    std::vector<EventHandler> m_handlers;
    std::map<HotKeyRef, Registration> m_registrations;
    QHash<QString, PendingRequest> m_pending; // by request path
    HotKeyRef m_nextRef = 1;
};

} // namespace platform
