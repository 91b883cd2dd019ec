/*
 * Mirrors the login-item service's status in a cached flag for the settings view. Switching
 * registers or unregisters the program, records the returned error, then reads the status again.
 */
#include "settings/LoginItemManager.h"

#include "platform/desktop/LoginItemService.h"

LoginItemManager::LoginItemManager(platform::LoginItemService &service, QObject *parent)
    : QObject(parent), m_service(service),
      m_isEnabled(service.status() == platform::LoginItemService::Status::enabled) {}

LoginItemManager &LoginItemManager::shared() {
    static LoginItemManager manager(platform::systemLoginItemService());
    return manager;
}

bool LoginItemManager::isEnabled() const {
    return m_isEnabled;
}

// The signal goes out even for an unchanged value, so after a failed attempt the view is still
// told to read the flag again.
void LoginItemManager::setIsEnabled(bool enabled) {
    m_isEnabled = enabled;
    emit isEnabledChanged();
}

std::optional<QString> LoginItemManager::lastError() const {
    return m_lastError;
}

QString LoginItemManager::lastErrorText() const {
    return m_lastError.value_or(QString());
}

void LoginItemManager::setLastError(std::optional<QString> error) {
    m_lastError = std::move(error);
    emit lastErrorChanged();
}

void LoginItemManager::setEnabled(bool on) {
    // When no error is returned, the earlier one is cleared.
    setLastError(on ? m_service.registerApp() : m_service.unregisterApp());
    refreshStatus();
}

void LoginItemManager::refreshStatus() {
    setIsEnabled(m_service.status() == platform::LoginItemService::Status::enabled);
}

void LoginItemManager::setProgramArguments(const QStringList &arguments) {
    m_service.setArguments(arguments);
    // Registering while the status is not enabled would turn the login item on without the user
    // asking.
    if (m_service.status() == platform::LoginItemService::Status::enabled)
        setLastError(m_service.registerApp());
}
