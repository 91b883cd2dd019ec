/*
 * Runs the hand-over of one URL as a chain of event-driven steps: start() checks the URL and finds
 * the opener, lookUp() asks for a handler, open() runs the opener, and finish() reports the
 * outcome. A step may end the chain early by calling finish(). Both processes share the timer
 * m_wait, so the lookup's timeout connection must be removed before the opener uses it.
 */
#include "platform/UrlHandOver.h"

#include "platform/SystemUrlOpener.h"

#include <QStandardPaths>

#include <utility>

namespace platform {

using namespace systemopener;

UrlHandOver::UrlHandOver(const QUrl &url, Finished finished, QObject *parent)
    : QObject(parent), m_url(url), m_encoded(url.toEncoded()), m_finished(std::move(finished)) {
    m_wait.setSingleShot(true);
}

UrlHandOver::~UrlHandOver() {
    if (m_lookup) {
        // Disconnected first, so that the end of the killed process cannot call back into an
        // object being destroyed.
        m_lookup->disconnect(this);
        m_lookup->kill();
        m_lookup->waitForFinished();
    }
}

void UrlHandOver::start() {
    if (const std::optional<UrlOpenResult> refusal = refused(m_url, m_encoded)) {
        finish(refusal->outcome);
        return;
    }
    m_opener = QStandardPaths::findExecutable(urlOpenerProgram);
    if (m_opener.isEmpty()) {
        finish(UrlOpenResult::Outcome::openerMissing);
        return;
    }
    lookUp();
}

void UrlHandOver::lookUp() {
    const QString lookup = QStandardPaths::findExecutable(handlerLookupProgram);
    // Without the lookup program the opener runs directly, and its exit status decides.
    if (lookup.isEmpty()) {
        open();
        return;
    }
    m_lookup = new QProcess(this);
    m_lookup->setStandardErrorFile(QProcess::nullDevice());
    connect(m_lookup, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        lookupEnded(status == QProcess::NormalExit, exitCode);
    });
    // A process that fails to start never emits finished, so this case needs its own path. Passing
    // false makes lookupFoundHandler() answer true, and the opener is tried.
    connect(m_lookup, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            lookupEnded(false, 0);
    });
    // A lookup that does not answer in time says nothing: the opener's status has to tell.
    connect(&m_wait, &QTimer::timeout, this, [this] {
        m_wait.disconnect(this);
        m_lookup->disconnect(this);
        m_lookup->kill();
        open();
    });
    m_wait.start(lookupWaitMs);
    m_lookup->start(lookup, handlerLookupArguments(m_url.scheme()));
}

void UrlHandOver::lookupEnded(bool exitedNormally, int exitCode) {
    m_wait.stop();
    // If the lookup's timeout connection stayed, the opener's timeout would also run that lambda
    // and start a second opener.
    m_wait.disconnect(this);
    const QByteArray output = exitedNormally ? m_lookup->readAllStandardOutput() : QByteArray();
    m_lookup->disconnect(this);
    if (!lookupFoundHandler(exitedNormally, exitCode, output)) {
        finish(UrlOpenResult::Outcome::noHandler);
        return;
    }
    open();
}

void UrlHandOver::open() {
    m_openerProcess = new QProcess(this);
    silence(*m_openerProcess);
    connect(m_openerProcess, &QProcess::finished, this,
            [this](int exitCode, QProcess::ExitStatus status) {
                openerEnded(status == QProcess::NormalExit, exitCode);
            });
    // Other errors are not handled here: after a crash, finished still arrives and openerEnded()
    // reports it.
    connect(m_openerProcess, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(UrlOpenResult::Outcome::openerMissing);
    });
    connect(&m_wait, &QTimer::timeout, this, &UrlHandOver::openerStillRunning);
    m_wait.start(openerWaitMs);
    m_openerProcess->start(m_opener, {QString::fromUtf8(m_encoded)});
}

void UrlHandOver::openerEnded(bool exitedNormally, int exitCode) {
    if (!exitedNormally || exitCode != 0)
        finish(UrlOpenResult::Outcome::openerFailed, exitCode);
    else
        finish(UrlOpenResult::Outcome::opened);
}

void UrlHandOver::openerStillRunning() {
    // The handler was started in the opener's foreground; the opener is left to it.
    m_openerProcess->disconnect(this);
    // As a child, the process would be destroyed together with this object, and destroying a
    // running QProcess kills it.
    m_openerProcess->setParent(nullptr);
    keepRunning(std::exchange(m_openerProcess, nullptr));
    finish(UrlOpenResult::Outcome::opened);
}

// Every outcome passes through here. m_done is set before the callback runs, so a later or nested
// call reports nothing more.
void UrlHandOver::finish(UrlOpenResult::Outcome outcome, int exitCode) {
    if (m_done)
        return;
    m_done = true;
    m_wait.stop();
    m_finished(result(outcome, m_encoded.size(), exitCode));
}

} // namespace platform
