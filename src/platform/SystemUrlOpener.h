#pragma once

#include "platform/UrlOpener.h"

#include <QString>
#include <QStringList>

#include <optional>

class QProcess;

// What the waiting and the non-waiting ways of handing a URL to the system share.
namespace platform::systemopener {

// How long the opener may take to say whether it found a handler. Desktop openers (gio,
// kde-open) return at once; the generic one runs the handler in its foreground.
constexpr int openerWaitMs = 3000;
constexpr int lookupWaitMs = 5000;

// The freedesktop default-handler lookup and its arguments for a URL scheme.
inline const QString handlerLookupProgram = QStringLiteral("xdg-mime");
QStringList handlerLookupArguments(const QString &scheme);
// False only when the lookup's answer says that no application handles the scheme; a lookup
// that failed leaves it to the opener's exit status.
bool lookupFoundHandler(bool exitedNormally, int exitCode, const QByteArray &output);

// The outcome known before anything runs: an invalid or too long URL. None when the URL may go.
std::optional<UrlOpenResult> refused(const QUrl &url, const QByteArray &encoded);
UrlOpenResult result(UrlOpenResult::Outcome outcome, qsizetype length, int exitCode = 0);

// A process that discards what it prints: the opener reports failures with the URL in them,
// and nothing of a note may reach a log.
void silence(QProcess &process);
// Keeps an opener that is still running after its wait, which has started the handler in its
// foreground, until it ends; if Ledeboard ends first, the opener keeps running (the object is
// never destroyed then, which would end the opener).
void keepRunning(QProcess *opener);

} // namespace platform::systemopener
