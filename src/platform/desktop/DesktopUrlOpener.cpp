/*
 * Installs a callback that passes URLs to QDesktopServices, looking for a QGuiApplication at each
 * call and returning false without one.
 */
#include "platform/desktop/DesktopUrlOpener.h"

#include "platform/UrlOpener.h"

#include <QDesktopServices>
#include <QGuiApplication>

namespace platform {

void openUrlsWithDesktopServices() {
    setSystemUrlOpener([](const QUrl &url) {
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            return false;
        QDesktopServices::openUrl(url);
        return true;
    });
}

} // namespace platform
