#pragma once

#include "platform/desktop/TrayHostWatcher.h"

#include <QDBusConnection>

class QDBusServiceWatcher;

namespace platform {

// The StatusNotifierItem tray of a session bus (KDE Plasma, GNOME with the AppIndicator
// extension, most Wayland panels): a host is present while org.kde.StatusNotifierWatcher is on
// the bus and reports a registered host. Its arrival, or a host registering with it later,
// counts as a host appearing.
class StatusNotifierHostWatcher final : public TrayHostWatcher {
    Q_OBJECT

public:
    explicit StatusNotifierHostWatcher(const QDBusConnection &bus, QObject *parent = nullptr);

    bool isHostPresent() const override;

private slots:
    void hostRegistered();

private:
    void recheck();

    QDBusConnection m_bus;
    QDBusServiceWatcher *m_services;
    bool m_present = false;
};

} // namespace platform
