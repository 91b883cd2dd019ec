/*
 * Opens a URL while the caller waits, and supplies the helpers that the non-blocking UrlHandOver
 * uses too. openUrl() prefers an installed handler; otherwise it checks the URL, and
 * openWithSystem() looks up a handler and runs the opener. The installed handler is the state
 * shared by openUrl(), setUrlHandler() and urlHandler().
 */
#include "platform/UrlOpener.h"

#include "platform/SystemUrlOpener.h"

#include <QProcess>
#include <QSet>
#include <QStandardPaths>

#include <memory>

namespace platform {

namespace systemopener {

// For the scheme "https" the arguments are query, default and x-scheme-handler/https.
QStringList handlerLookupArguments(const QString &scheme) {
    return {QStringLiteral("query"), QStringLiteral("default"),
            QStringLiteral("x-scheme-handler/") + scheme};
}

// Exit code 0 with only a newline gives false; exit code 0 with "viewer.desktop" gives true, and
// so does exit code 1 with any output.
bool lookupFoundHandler(bool exitedNormally, int exitCode, const QByteArray &output) {
    if (!exitedNormally || exitCode != 0)
        return true;
    return !output.trimmed().isEmpty();
}

// The limit applies to the encoded bytes, where a space written as %20 counts as three. A URL of
// exactly maxUrlLength passes.
std::optional<UrlOpenResult> refused(const QUrl &url, const QByteArray &encoded) {
    if (!url.isValid() || url.scheme().isEmpty())
        return result(UrlOpenResult::Outcome::invalidUrl, encoded.size());
    if (encoded.size() > maxUrlLength)
        return result(UrlOpenResult::Outcome::tooLong, encoded.size());
    return std::nullopt;
}

UrlOpenResult result(UrlOpenResult::Outcome outcome, qsizetype length, int exitCode) {
    return {outcome, length, exitCode};
}

void silence(QProcess &process) {
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
}

// Takes ownership of the process and deletes it through the event loop after it has finished.
void keepRunning(QProcess *opener) {
    // The set outlives the process's exit.
    static auto *const running = new QSet<QProcess *>;
    running->insert(opener);
    QObject::connect(opener, &QProcess::finished, opener, [opener] {
        running->remove(opener);
        opener->deleteLater();
    });
}

} // namespace systemopener

namespace {

using namespace systemopener;

UrlHandler &installedHandler() {
    static UrlHandler handler;
    return handler;
}

bool mayHaveHandler(const QString &scheme) {
    const QString lookup = QStandardPaths::findExecutable(handlerLookupProgram);
    if (lookup.isEmpty())
        return true;
    QProcess process;
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(lookup, handlerLookupArguments(scheme));
    // After a timeout the process is killed and waited for, since destroying a QProcess that still
    // runs would do the same with a warning. The answer is then true, leaving the verdict to the
    // opener.
    if (!process.waitForFinished(lookupWaitMs)) {
        process.kill();
        process.waitForFinished();
        return true;
    }
    return lookupFoundHandler(process.exitStatus() == QProcess::NormalExit, process.exitCode(),
                              process.readAllStandardOutput());
}

// Blocks the calling thread through both steps: up to lookupWaitMs for the lookup's answer, then
// up to openerWaitMs for the opener once it has started.
UrlOpenResult openWithSystem(const QUrl &url, const QByteArray &encoded) {
    const qsizetype length = encoded.size();
    const QString opener = QStandardPaths::findExecutable(urlOpenerProgram);
    if (opener.isEmpty())
        return result(UrlOpenResult::Outcome::openerMissing, length);
    if (!mayHaveHandler(url.scheme()))
        return result(UrlOpenResult::Outcome::noHandler, length);

    auto process = std::make_unique<QProcess>();
    silence(*process);
    process->start(opener, {QString::fromUtf8(encoded)});
    if (!process->waitForStarted())
        return result(UrlOpenResult::Outcome::openerMissing, length);
    if (!process->waitForFinished(openerWaitMs)) {
        // Still running: the handler was started in the opener's foreground.
        keepRunning(process.release());
        // A timeout counts as success, because the handler is taken to be running inside the
        // opener.
        return result(UrlOpenResult::Outcome::opened, length);
    }
    if (process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0)
        return result(UrlOpenResult::Outcome::openerFailed, length, process->exitCode());
    return result(UrlOpenResult::Outcome::opened, length);
}

} // namespace

UrlOpenResult UrlOpenResult::opened(const QUrl &url) {
    return {Outcome::opened, url.toEncoded().size(), 0};
}

// An installed handler receives the URL before the validity and length checks, so it must cope
// with invalid or overlong URLs itself.
UrlOpenResult openUrl(const QUrl &url) {
    if (const auto &handler = installedHandler())
        return handler(url);
    const QByteArray encoded = url.toEncoded();
    if (const std::optional<UrlOpenResult> refusal = refused(url, encoded))
        return *refusal;
    return openWithSystem(url, encoded);
}

// Setting an empty handler brings back the system opener.
void setUrlHandler(UrlHandler handler) {
    installedHandler() = std::move(handler);
}

// Returns by value, so a handler held by a caller is unaffected when another is installed later.
UrlHandler urlHandler() {
    return installedHandler();
}

} // namespace platform
