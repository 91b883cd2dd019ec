#include "platform/UrlOpener.h"

#include <QProcess>
#include <QSet>
#include <QStandardPaths>

#include <memory>

namespace platform {
namespace {

// How long the opener may take to say whether it found a handler. Desktop openers (gio,
// kde-open) return at once; the generic one runs the handler in its foreground.
constexpr int openerWaitMs = 3000;
constexpr int lookupWaitMs = 5000;

const QString handlerLookupProgram = QStringLiteral("xdg-mime");

// The openers left running, kept here until they end; the set outlives the process's exit.
QSet<QProcess *> &runningOpeners() {
    static auto *const openers = new QSet<QProcess *>;
    return *openers;
}

UrlHandler &installedHandler() {
    static UrlHandler handler;
    return handler;
}

UrlOpenResult failed(UrlOpenResult::Outcome outcome, qsizetype length, int exitCode = 0) {
    return {outcome, length, exitCode};
}

// False only when the freedesktop lookup says that no application handles the scheme; when
// the lookup is missing or fails, the opener's exit status has to tell.
bool mayHaveHandler(const QString &scheme) {
    const QString lookup = QStandardPaths::findExecutable(handlerLookupProgram);
    if (lookup.isEmpty())
        return true;
    QProcess process;
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(lookup, {QStringLiteral("query"), QStringLiteral("default"),
                           QStringLiteral("x-scheme-handler/") + scheme});
    if (!process.waitForFinished(lookupWaitMs)) {
        process.kill();
        process.waitForFinished();
        return true;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return true;
    return !process.readAllStandardOutput().trimmed().isEmpty();
}

UrlOpenResult openWithSystem(const QUrl &url, const QByteArray &encoded) {
    const qsizetype length = encoded.size();
    const QString opener = QStandardPaths::findExecutable(urlOpenerProgram);
    if (opener.isEmpty())
        return failed(UrlOpenResult::Outcome::openerMissing, length);
    if (!mayHaveHandler(url.scheme()))
        return failed(UrlOpenResult::Outcome::noHandler, length);

    auto process = std::make_unique<QProcess>();
    // The opener reports failures with the URL in them; nothing of a note may reach a log.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(opener, {QString::fromUtf8(encoded)});
    if (!process->waitForStarted())
        return failed(UrlOpenResult::Outcome::openerMissing, length);
    if (!process->waitForFinished(openerWaitMs)) {
        // Still running: the handler was started in the opener's foreground. The process object
        // goes when the opener ends; if Ledeboard ends first, the opener keeps running (the
        // object is never destroyed then, which would end the opener).
        QProcess *running = process.release();
        runningOpeners().insert(running);
        QObject::connect(running, &QProcess::finished, running, [running] {
            runningOpeners().remove(running);
            running->deleteLater();
        });
        return {UrlOpenResult::Outcome::opened, length, 0};
    }
    if (process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0)
        return failed(UrlOpenResult::Outcome::openerFailed, length, process->exitCode());
    return {UrlOpenResult::Outcome::opened, length, 0};
}

} // namespace

UrlOpenResult UrlOpenResult::opened(const QUrl &url) {
    return {Outcome::opened, url.toEncoded().size(), 0};
}

UrlOpenResult openUrl(const QUrl &url) {
    if (const auto &handler = installedHandler())
        return handler(url);
    const QByteArray encoded = url.toEncoded();
    if (!url.isValid() || url.scheme().isEmpty())
        return failed(UrlOpenResult::Outcome::invalidUrl, encoded.size());
    if (encoded.size() > maxUrlLength)
        return failed(UrlOpenResult::Outcome::tooLong, encoded.size());
    return openWithSystem(url, encoded);
}

void setUrlHandler(UrlHandler handler) {
    installedHandler() = std::move(handler);
}

UrlHandler urlHandler() {
    return installedHandler();
}

} // namespace platform
