/*
 * Answers whether a StatusNotifierItem host is available by asking the watcher service on the bus,
 * and signals when the answer turns from no to yes. Two events lead to a new check: the service
 * name changing owner, and the service's own StatusNotifierHostRegistered signal. Both end in
 * recheck(), which compares the fresh answer with the one kept in m_present.
 */
#include "platform/desktop/StatusNotifierHostWatcher.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace platform {
namespace {

const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");

} // namespace

StatusNotifierHostWatcher::StatusNotifierHostWatcher(const QDBusConnection &bus, QObject *parent)
    : TrayHostWatcher(parent), m_bus(bus),
      m_services(new QDBusServiceWatcher(watcherService, m_bus,
                                         QDBusServiceWatcher::WatchForOwnerChange, this)) {
    connect(m_services, &QDBusServiceWatcher::serviceOwnerChanged, this, [this] { recheck(); });
    m_bus.connect(watcherService, watcherPath, watcherService,
                  QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(hostRegistered()));
    // The first reading is stored without a signal, so a host that is already there at
    // construction is not announced; callers learn of it from isHostPresent().
    m_present = isHostPresent();
}

bool StatusNotifierHostWatcher::isHostPresent() const {
    // The property is asked for only while the service name has an owner; without a bus or an
    // owner the answer is simply no.
    if (!m_bus.isConnected() || !m_bus.interface() ||
        !m_bus.interface()->isServiceRegistered(watcherService))
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(
        watcherService, watcherPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << watcherService << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusMessage reply = m_bus.call(get);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    // Properties.Get wraps its result in a D-Bus variant, which has to be opened before the bool
    // can be read.
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

void StatusNotifierHostWatcher::hostRegistered() {
    recheck();
}

void StatusNotifierHostWatcher::recheck() {
    const bool wasPresent = m_present;
    // A "no" is stored as well. When the service leaves, m_present falls to false without a
    // signal, and that lets its return with a host count as an appearance again.
    m_present = isHostPresent();
    if (m_present && !wasPresent)
        emit hostAppeared();
}

} // namespace platform
