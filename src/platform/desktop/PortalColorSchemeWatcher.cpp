/*
 * Follows the desktop's dark preference over D-Bus without waiting for answers. The constructor
 * subscribes to changes and sends one read; answers and signals both go through valuePrefersDark
 * and then take, which stores the result and emits changed. A signal sets m_changeSeen, after
 * which a late read answer is dropped, because it may be older than the signal.
 */
#include "platform/desktop/PortalColorSchemeWatcher.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace platform {

namespace {

constexpr uint prefersDarkValue = 1;

} // namespace

PortalColorSchemeWatcher::PortalColorSchemeWatcher(const QDBusConnection &bus, QObject *parent)
    : ColorSchemeWatcher(parent), m_bus(bus) {
    // Subscribed before the read is sent, so a change made while the read is under way is not
    // missed.
    m_bus.connect(service, path, interface, QStringLiteral("SettingChanged"), this,
                  SLOT(settingChanged(QString, QString, QDBusVariant)));
    read(QStringLiteral("ReadOne"));
}

bool PortalColorSchemeWatcher::prefersDark() const {
    return m_dark;
}

bool PortalColorSchemeWatcher::valuePrefersDark(const QVariant &value) {
    QVariant inner = value;
    // Read wraps the value in one variant more than ReadOne does, so wrappers are removed until
    // something else is found.
    while (inner.metaType() == QMetaType::fromType<QDBusVariant>())
        inner = inner.value<QDBusVariant>().variant();
    bool ok = false;
    // A value that cannot be read as a number counts as not preferring dark.
    const uint scheme = inner.toUInt(&ok);
    return ok && scheme == prefersDarkValue;
}

void PortalColorSchemeWatcher::read(const QString &method) {
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call << appearanceNamespace << colorSchemeKey;
    auto *pending = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this, method](QDBusPendingCallWatcher *watcher) {
                watcher->deleteLater();
                const QDBusPendingReply<QDBusVariant> reply = *watcher;
                // Other errors, such as no portal on the bus, leave the preference as it is.
                if (reply.isError()) {
                    // A portal older than ReadOne knows only Read.
                    if (method == u"ReadOne" && reply.error().type() == QDBusError::UnknownMethod)
                        read(QStringLiteral("Read"));
                    return;
                }
                if (!m_changeSeen)
                    take(valuePrefersDark(reply.argumentAt(0)));
            });
}

void PortalColorSchemeWatcher::settingChanged(const QString &settingNamespace, const QString &key,
                                              const QDBusVariant &value) {
    if (settingNamespace != appearanceNamespace || key != colorSchemeKey)
        return;
    m_changeSeen = true;
    take(valuePrefersDark(value.variant()));
}

// m_dark starts false, so a first answer of light or no preference emits nothing.
void PortalColorSchemeWatcher::take(bool dark) {
    if (dark == m_dark)
        return;
    m_dark = dark;
    emit changed();
}

std::unique_ptr<ColorSchemeWatcher> systemColorSchemeWatcher() {
    return std::make_unique<PortalColorSchemeWatcher>(QDBusConnection::sessionBus());
}

} // namespace platform
