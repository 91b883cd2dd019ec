#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// The system's record of whether this application opens at login, shaped like the main-app
// login service: a status, and register / unregister operations that either succeed or fail
// with a described error.
class LoginItemService {
public:
    enum class Status { notRegistered, enabled, requiresApproval, notFound };

    virtual ~LoginItemService() = default;

    virtual Status status() const = 0;
    // Each returns none on success, or the description of the failure.
    virtual std::optional<QString> registerApp() = 0;
    virtual std::optional<QString> unregisterApp() = 0;
    // The arguments the program is given at login (the library it reads), for the next
    // registerApp; a service that records no command ignores them.
    virtual void setArguments(const QStringList &arguments) { Q_UNUSED(arguments) }
};

// The service of this system: the XDG autostart entry of the running program (or the one
// named below), or, where no
// configuration folder can be found, a service that refuses every change.
LoginItemService &systemLoginItemService();

// Names the program the entry starts, when that is not the running one; called before the first
// systemLoginItemService().
void setProgramStartedAtLogin(const QString &program);

} // namespace platform
