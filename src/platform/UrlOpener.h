#pragma once

#include <QString>
#include <QUrl>

class QObject;

#include <functional>

namespace platform {

// The longest URL, in bytes, that can be handed to the system here. The opener receives the URL
// as one program argument, and Linux refuses any single argument of 32 pages (MAX_ARG_STRLEN,
// 128 KiB) or more, its terminating zero byte included.
constexpr qsizetype maxUrlLength = 128 * 1024 - 1;

// The program that hands URLs to the application registered for their scheme.
inline const QString urlOpenerProgram = QStringLiteral("xdg-open");

// Whether a URL reached the application that handles its scheme, and if not, why.
struct UrlOpenResult {
    enum class Outcome {
        opened,        // handed over
        invalidUrl,    // no URL could be formed
        tooLong,       // longer than maxUrlLength; nothing was attempted
        noHandler,     // no application is registered for the URL's scheme
        openerMissing, // the opener program is not installed
        openerFailed,  // the opener ran and reported a failure
    };

    Outcome outcome = Outcome::opened;
    qsizetype length = 0; // the URL's length in bytes
    int exitCode = 0;     // the opener's exit status, for openerFailed

    bool handedOver() const { return outcome == Outcome::opened; }
    static UrlOpenResult opened(const QUrl &url);
};

// Hands a URL to the system to open and tells whether that happened. Nothing is printed: the
// opener's own output is discarded, since a URL may carry a whole note. On Linux the
// freedesktop default-handler lookup (xdg-mime) is asked first, then xdg-open runs; an opener
// still running after a short wait has started the handler in its foreground and is left to it.
UrlOpenResult openUrl(const QUrl &url);

// What became of a URL handed over without waiting: what openUrl would have returned.
using UrlOpened = std::function<void(const UrlOpenResult &result)>;
// Hands a URL to the system without waiting for it, for a thread that has more to do: the
// lookup and the opener run as processes whose ends the event loop hears, and `done` then gets
// the outcome on this thread, unless `context` is gone by then. URLs reach the system one at a
// time, in the order given. An installed handler takes a URL when its turn comes, at once when
// none is waiting, and `done` hears at once too; so does a URL refused before anything runs.
void openUrlLater(const QUrl &url, QObject *context, UrlOpened done);

// Replaces how URLs are opened for the rest of the process (the command line's --print-url, the
// sample library's stand-in for Bear, tests). An empty handler restores the system's.
using UrlHandler = std::function<UrlOpenResult(const QUrl &)>;
void setUrlHandler(UrlHandler handler);
// The handler installed by setUrlHandler; empty while the system's is used.
UrlHandler urlHandler();

} // namespace platform
