#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <memory>

// A session bus of the test's own: a dbus-daemon that this object starts, and the test's
// connection to it under a name of its choosing. Stopped (disconnected and killed) on `stop` or
// at destruction.
class PrivateSessionBus {
public:
    ~PrivateSessionBus() { stop(); }

    // Starts the daemon and connects; false when dbus-daemon is missing, gives no address within
    // `waitMs` or takes no connection.
    bool start(const QString &connectionName, int waitMs) {
        m_name = connectionName;
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"),
                        QStringLiteral("--print-address")});
        if (!m_daemon.waitForStarted() || !m_daemon.waitForReadyRead(waitMs))
            return false;
        while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(waitMs)) {
        }
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        if (m_address.isEmpty())
            return false;
        m_connection =
            std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(m_address, m_name));
        return m_connection->isConnected();
    }

    void stop() {
        if (m_connection) {
            m_connection.reset();
            QDBusConnection::disconnectFromBus(m_name);
        }
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.kill();
            m_daemon.waitForFinished();
        }
    }

    QDBusConnection &connection() const { return *m_connection; }

    // This environment with the session bus set to this one, for a process the test starts.
    QProcessEnvironment environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
        return environment;
    }

private:
    QProcess m_daemon;
    QString m_name;
    QString m_address;
    std::unique_ptr<QDBusConnection> m_connection;
};
