#pragma once

#include "platform/desktop/ColorSchemeWatcher.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QString>
#include <QVariant>

namespace platform {

// The desktop's colour scheme as the desktop portal gives it: the `color-scheme` key of the
// `org.freedesktop.appearance` namespace (1 prefers dark, 2 prefers light, 0 says nothing), read
// once with the Settings interface's ReadOne (or, from an older portal, Read) and followed
// through SettingChanged. The calls never block: the preference arrives with the event loop.
class PortalColorSchemeWatcher final : public ColorSchemeWatcher {
    Q_OBJECT

public:
    static inline const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
    static inline const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
    static inline const QString interface = QStringLiteral("org.freedesktop.portal.Settings");
    static inline const QString appearanceNamespace = QStringLiteral("org.freedesktop.appearance");
    static inline const QString colorSchemeKey = QStringLiteral("color-scheme");

    explicit PortalColorSchemeWatcher(const QDBusConnection &bus, QObject *parent = nullptr);

    bool prefersDark() const override;

    // Whether a portal's value, however deeply wrapped in variants, prefers dark.
    static bool valuePrefersDark(const QVariant &value);

private slots:
    void settingChanged(const QString &settingNamespace, const QString &key,
                        const QDBusVariant &value);

private:
    void read(const QString &method);
    void take(bool dark);

    QDBusConnection m_bus;
    bool m_dark = false;
    // A change signalled before the first read came back wins over that read.
    bool m_changeSeen = false;
};

} // namespace platform
