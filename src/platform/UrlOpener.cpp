#include "platform/UrlOpener.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>

namespace platform {
namespace {

UrlHandler &installedHandler() {
    static UrlHandler handler;
    return handler;
}

} // namespace

void openUrl(const QUrl &url) {
    if (const auto &handler = installedHandler()) {
        handler(url);
    } else if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QDesktopServices::openUrl(url);
    } else {
        QProcess::startDetached(QStringLiteral("xdg-open"), {QString::fromUtf8(url.toEncoded())});
    }
}

void setUrlHandler(UrlHandler handler) { installedHandler() = std::move(handler); }

UrlHandler urlHandler() { return installedHandler(); }

} // namespace platform
