/*
 * Tracks over D-Bus whether a tray host is registered with the StatusNotifierWatcher service. A
 * change of the service's owner and the host-registered signal both lead to recheck(), which asks
 * again and compares the answer with present_.
 */
#include "platform/StatusNotifierHostWatcher.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace platform {
namespace {

const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");

} // namespace

// Subscribes before the first query, so a host that registers in between still causes a recheck.
// The initial state is stored without emitting hostAppeared().
StatusNotifierHostWatcher::StatusNotifierHostWatcher(const QDBusConnection &bus, QObject *parent)
    : TrayHostWatcher(parent), bus_(bus),
      services_(new QDBusServiceWatcher(watcherService, bus_,
                                        QDBusServiceWatcher::WatchForOwnerChange, this)) {
    connect(services_, &QDBusServiceWatcher::serviceOwnerChanged, this, [this] { recheck(); });
    bus_.connect(watcherService, watcherPath, watcherService,
                 QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(hostRegistered()));
    present_ = isHostPresent();
}

// A missing bus, a missing service or an error reply counts as no host. The property query waits
// for its reply.
bool StatusNotifierHostWatcher::isHostPresent() const {
    if (!bus_.isConnected() || !bus_.interface() ||
        !bus_.interface()->isServiceRegistered(watcherService))
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(
        watcherService, watcherPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << watcherService << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusMessage reply = bus_.call(get);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    // Properties.Get wraps its value in a D-Bus variant, which has to be unwrapped before the
    // boolean can be read.
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

void StatusNotifierHostWatcher::hostRegistered() {
    recheck();
}

void StatusNotifierHostWatcher::recheck() {
    const bool wasPresent = present_;
    present_ = isHostPresent();
    // Only a change from absent to present is announced. Once a recheck has found the host gone,
    // its return is announced again.
    if (present_ && !wasPresent)
        emit hostAppeared();
}

} // namespace platform
