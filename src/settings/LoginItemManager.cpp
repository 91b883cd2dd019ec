#include "settings/LoginItemManager.h"

#include "platform/desktop/LoginItemService.h"

LoginItemManager::LoginItemManager(platform::LoginItemService &service, QObject *parent)
    : QObject(parent), service_(service),
      isEnabled_(service.status() == platform::LoginItemService::Status::enabled) {}

LoginItemManager &LoginItemManager::shared() {
    static LoginItemManager manager(platform::systemLoginItemService());
    return manager;
}

bool LoginItemManager::isEnabled() const {
    return isEnabled_;
}

void LoginItemManager::setIsEnabled(bool enabled) {
    isEnabled_ = enabled;
    emit isEnabledChanged();
}

std::optional<QString> LoginItemManager::lastError() const {
    return lastError_;
}

QString LoginItemManager::lastErrorText() const {
    return lastError_.value_or(QString());
}

void LoginItemManager::setLastError(std::optional<QString> error) {
    lastError_ = std::move(error);
    emit lastErrorChanged();
}

void LoginItemManager::setEnabled(bool on) {
    setLastError(on ? service_.registerApp() : service_.unregisterApp());
    refreshStatus();
}

void LoginItemManager::refreshStatus() {
    setIsEnabled(service_.status() == platform::LoginItemService::Status::enabled);
}
