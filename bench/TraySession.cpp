/*
 * Provides the tray host and the waits that the tray measurements build on. Waiting goes through
 * waitFor, which polls a condition while it handles events, so objects in this process keep
 * working meanwhile.
 */
#include "TraySession.h"

#include "ProcStatus.h"

#include "platform/desktop/TrayHostWatcher.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

namespace bench {

TrayHost::~TrayHost() {
    if (m_jwm.state() == QProcess::NotRunning)
        return;
    // Asks jwm to end first and kills it only after three seconds without an answer.
    m_jwm.terminate();
    if (!m_jwm.waitForFinished(3000))
        m_jwm.kill();
    m_jwm.waitForFinished();
}

bool TrayHost::start() {
    if (!m_folder.isValid())
        return false;
    const QString config = m_folder.filePath(QStringLiteral("jwmrc"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("<?xml version=\"1.0\"?>\n<JWM><Tray x=\"0\" y=\"0\" height=\"32\" "
               "autohide=\"off\"><Spacer/><Dock/></Tray></JWM>\n");
    // Closing writes out the buffered text before jwm reads the file.
    file.close();
    m_jwm.setProcessChannelMode(QProcess::ForwardedChannels);
    m_jwm.start(QStringLiteral("jwm"), {QStringLiteral("-f"), config});
    if (!m_jwm.waitForStarted())
        return false;
    const std::unique_ptr<platform::TrayHostWatcher> hosts = platform::systemTrayHostWatcher();
    // A started process is not yet a tray, so success depends on the watcher seeing a host within
    // 30 seconds.
    return waitFor([&hosts] { return hosts->isHostPresent(); }, 30000);
}

bool waitFor(const std::function<bool()> &done, int ms) {
    const QDeadlineTimer deadline(ms);
    // The condition is checked before the deadline, so one that already holds succeeds even with 0
    // ms.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

void settle(int ms) {
    // The condition can't hold, so the wait lasts the full time.
    waitFor([] { return false; }, ms);
}

double residentMb(qint64 pid) {
    return statusMb(QStringLiteral("/proc/%1/status").arg(pid), "VmRSS:");
}

} // namespace bench
