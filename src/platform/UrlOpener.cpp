#include "platform/UrlOpener.h"

#include <QProcess>

namespace platform {
namespace {

UrlHandler &installedHandler() {
    static UrlHandler handler;
    return handler;
}

SystemUrlOpener &systemOpener() {
    static SystemUrlOpener opener;
    return opener;
}

} // namespace

void openUrl(const QUrl &url) {
    if (const auto &handler = installedHandler()) {
        handler(url);
    } else if (const auto &opener = systemOpener(); !opener || !opener(url)) {
        QProcess::startDetached(QStringLiteral("xdg-open"), {QString::fromUtf8(url.toEncoded())});
    }
}

void setUrlHandler(UrlHandler handler) {
    installedHandler() = std::move(handler);
}

UrlHandler urlHandler() {
    return installedHandler();
}

void setSystemUrlOpener(SystemUrlOpener opener) {
    systemOpener() = std::move(opener);
}

} // namespace platform
