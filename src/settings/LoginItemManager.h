#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace platform {
class LoginItemService;
}

// The "Open at login" switch. The platform's login-item service is the only record of the
// choice; `isEnabled` always follows the status the service reports.
class LoginItemManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setIsEnabled NOTIFY isEnabledChanged)
    Q_PROPERTY(QString lastError READ lastErrorText NOTIFY lastErrorChanged)

public:
    // Over the given login-item service, which must outlive the manager. Reads its status.
    explicit LoginItemManager(platform::LoginItemService &service, QObject *parent = nullptr);
    static LoginItemManager &shared();

    bool isEnabled() const;
    void setIsEnabled(bool enabled); // direct assignment, as the settings view does when shown
    std::optional<QString> lastError() const;
    QString lastErrorText() const; // empty when none

    Q_INVOKABLE void setEnabled(bool on);
    // isEnabled = (service status is enabled); what the settings view does each time it is shown.
    Q_INVOKABLE void refreshStatus();
    // The arguments the program is started with at login: those that choose the library in use
    // when the settings alone would not. An entry already registered is rewritten with them.
    void setProgramArguments(const QStringList &arguments);

signals:
    void isEnabledChanged();
    void lastErrorChanged();

private:
    void setLastError(std::optional<QString> error);

    platform::LoginItemService &m_service;
    bool m_isEnabled = false;
    std::optional<QString> m_lastError;
};
