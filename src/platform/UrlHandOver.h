#pragma once

#include "platform/UrlOpener.h"

#include <QObject>
#include <QProcess>
#include <QTimer>
#include <QUrl>

#include <functional>

namespace platform {

// One URL handed to the system without blocking the thread: the freedesktop lookup of the
// scheme's handler, then the opener, each a process whose end the event loop hears. What
// openUrl would return reaches `finished` once, on this thread.
class UrlHandOver : public QObject {
    Q_OBJECT

public:
    using Finished = std::function<void(const UrlOpenResult &result)>;

    UrlHandOver(const QUrl &url, Finished finished, QObject *parent = nullptr);
    ~UrlHandOver() override;

    // May finish before it returns, when the outcome is known without running anything.
    void start();

private:
    void lookUp();
    void lookupEnded(bool exitedNormally, int exitCode);
    void open();
    void openerEnded(bool exitedNormally, int exitCode);
    void openerStillRunning();
    void finish(UrlOpenResult::Outcome outcome, int exitCode = 0);

    QUrl m_url;
    QByteArray m_encoded;
    Finished m_finished;
    QString m_opener;
    QProcess *m_lookup = nullptr;
    QProcess *m_openerProcess = nullptr;
    QTimer m_wait;
    bool m_done = false;
};

} // namespace platform
