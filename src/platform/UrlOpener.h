#pragma once

#include <QUrl>

#include <functional>

namespace platform {

// Hands a URL to the system to open, fire and forget: the system's answer is not looked at.
// With a GUI application running this is QDesktopServices::openUrl (which honours handlers
// registered with QDesktopServices::setUrlHandler); without one, xdg-open is started detached.
void openUrl(const QUrl &url);

// Replaces how URLs are opened for the rest of the process (the command line's --print-url, the
// sample library's stand-in for Bear). An empty handler restores the system's.
using UrlHandler = std::function<void(const QUrl &)>;
void setUrlHandler(UrlHandler handler);
// The handler installed by setUrlHandler; empty while the system's is used.
UrlHandler urlHandler();

} // namespace platform
