/*
 * Creates the process's one login item service on first use. The program to start and the
 * configuration folder are read only at that moment, so a later setProgramStartedAtLogin changes
 * nothing.
 */
#include "platform/desktop/LoginItemService.h"

#include "platform/desktop/RefusingLoginItemService.h"
#include "platform/desktop/XdgAutostartLoginItem.h"

#include <QCoreApplication>

#include <memory>

namespace platform {
namespace {

QString &programStartedAtLogin() {
    static QString program;
    return program;
}

} // namespace

LoginItemService &systemLoginItemService() {
    static const std::unique_ptr<LoginItemService> service =
        []() -> std::unique_ptr<LoginItemService> {
        const QString configHome = XdgAutostartLoginItem::userConfigHome();
        // Without a QCoreApplication the file path is empty; if no program was named either, the
        // refusing service is then kept for the rest of the process.
        const QString program = programStartedAtLogin().isEmpty()
                                    ? QCoreApplication::applicationFilePath()
                                    : programStartedAtLogin();
        if (configHome.isEmpty() || program.isEmpty())
            return std::make_unique<RefusingLoginItemService>();
        return std::make_unique<XdgAutostartLoginItem>(configHome, program);
    }();
    return *service;
}

void setProgramStartedAtLogin(const QString &program) {
    programStartedAtLogin() = program;
}

} // namespace platform
