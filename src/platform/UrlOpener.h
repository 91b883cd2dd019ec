#pragma once

#include <QUrl>

#include <functional>

namespace platform {

// Hands a URL to the system to open, fire and forget: the system's answer is not looked at.
// The system's opener is the one the desktop layer installed (QDesktopServices::openUrl with a
// GUI application running, see platform/desktop/DesktopUrlOpener.h); where it declines or none
// is installed, xdg-open is started detached.
void openUrl(const QUrl &url);

// Replaces how URLs are opened for the rest of the process (the command line's --print-url, the
// sample library's stand-in for Bear). An empty handler restores the system's.
using UrlHandler = std::function<void(const QUrl &)>;
void setUrlHandler(UrlHandler handler);
// The handler installed by setUrlHandler; empty while the system's is used.
UrlHandler urlHandler();

// The system's way to open a URL; it returns false where it cannot open one.
using SystemUrlOpener = std::function<bool(const QUrl &)>;
void setSystemUrlOpener(SystemUrlOpener opener);

} // namespace platform
