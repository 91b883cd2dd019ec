#pragma once

#include "platform/desktop/LoginItemService.h"

#include <QCoreApplication>

namespace platform {

// Where the system offers no login items: nothing is found and every change fails.
class RefusingLoginItemService final : public LoginItemService {
public:
    Status status() const override { return Status::notFound; }
    std::optional<QString> registerApp() override { return unavailable(); }
    std::optional<QString> unregisterApp() override { return unavailable(); }

private:
    static QString unavailable() {
        return QCoreApplication::translate("LoginItem",
                                           "Opening at login is not available on this system.");
    }
};

} // namespace platform
