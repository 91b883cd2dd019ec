#include "app/SingleInstance.h"

#include "platform/RuntimeFolder.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>

#include <algorithm>
#include <memory>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int handOverTimeoutMs = 1000;
// How long a later start waits for the holder of the lock to begin answering.
constexpr int claimTimeoutMs = 15000;
constexpr int claimRetryMs = 50;
const QByteArray activateMessage = QByteArrayLiteral("activate\n");
const QByteArray captureMessage = QByteArrayLiteral("capture\n");
// A hand-over is its request's line, optionally a line naming the library ("library sample", or
// "library path " and the path percent-encoded), and an empty line.
const QByteArray libraryWord = QByteArrayLiteral("library ");
const QByteArray sampleLibrary = QByteArrayLiteral("sample");
const QByteArray pathLibrary = QByteArrayLiteral("path ");
const QByteArray messageEnd = QByteArrayLiteral("\n\n");
// Longer than any path with its encoding and any activation token.
constexpr qsizetype maxMessageLength = 64 * 1024;

// The activation token a desktop hands a program it starts (XDG_ACTIVATION_TOKEN), passed on to
// the running instance after the request's word so that its window may take the focus. A token
// is printable ASCII without spaces; anything else is left out.
constexpr qsizetype maxTokenLength = 512;

bool isActivationToken(const QByteArray &token) {
    return !token.isEmpty() && token.size() <= maxTokenLength &&
           std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

QByteArray withActivationToken(const QByteArray &message) {
    const QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN");
    return isActivationToken(token) ? message.trimmed() + ' ' + token + '\n' : message;
}

// The token after the request's word on the first line of `message`, or none.
QString activationTokenIn(const QByteArray &message) {
    const QByteArray line = message.left(message.indexOf('\n'));
    const qsizetype space = line.indexOf(' ');
    const QByteArray token = space < 0 ? QByteArray() : line.mid(space + 1);
    return isActivationToken(token) ? QString::fromLatin1(token) : QString();
}

bool isSocket(const QString &path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISSOCK(info.st_mode);
}

} // namespace

SingleInstance::SingleInstance(const QString &name, QObject *parent)
    : QObject(parent), m_folder(platform::privateRuntimeFolder()) {
    if (m_folder) {
        m_socketPath = *m_folder + QLatin1Char('/') + name;
        m_lock = std::make_unique<QLockFile>(m_socketPath + QStringLiteral(".lock"));
        // Only a lock whose process has ended is stale, however long the instance runs.
        m_lock->setStaleLockTime(0);
    }
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            if (!isSameUser(socket->socketDescriptor())) {
                socket->abort();
                continue;
            }
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
                *buffer += socket->readAll();
                if (buffer->size() > maxMessageLength) {
                    socket->abort();
                    return;
                }
                if (!buffer->contains(messageEnd))
                    return;
                const QByteArray message = buffer->left(buffer->indexOf(messageEnd) + 1);
                answer(message);
                socket->disconnectFromServer();
            });
        }
    });
}

void SingleInstance::answer(const QByteArray &message) {
    const QList<QByteArray> lines = message.split('\n');
    for (const QByteArray &line : lines.mid(1)) {
        if (!line.startsWith(libraryWord))
            continue;
        const QByteArray library = line.mid(libraryWord.size());
        if (library == sampleLibrary)
            emit libraryRequested(true, QString());
        else if (library.startsWith(pathLibrary) && library.size() > pathLibrary.size())
            emit libraryRequested(false, QString::fromUtf8(QByteArray::fromPercentEncoding(
                                             library.mid(pathLibrary.size()))));
    }
    if (message.startsWith(activateMessage.trimmed()))
        emit activationRequested(activationTokenIn(message));
    else if (message.startsWith(captureMessage.trimmed()))
        emit capturePanelRequested(activationTokenIn(message));
}

void SingleInstance::setLibraryRequest(bool sample, const QString &path) {
    if (sample)
        m_libraryLine = libraryWord + sampleLibrary + '\n';
    else if (!path.isEmpty())
        m_libraryLine = libraryWord + pathLibrary + path.toUtf8().toPercentEncoding() + '\n';
    else
        m_libraryLine.clear();
}

bool SingleInstance::isSameUser(qintptr socketDescriptor) {
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    return ::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           credentials.uid == ::getuid();
}

SingleInstance::Claim SingleInstance::claim() {
    if (!m_folder) {
        m_problem = QStringLiteral("there is no private folder for the lock of the running "
                                   "instance");
        return Claim::first;
    }
    const QDeadlineTimer deadline(claimTimeoutMs);
    for (;;) {
        if (handOverToRunningInstance())
            return Claim::handedOver;
        if (m_lock->tryLock(0))
            return Claim::first;
        if (m_lock->error() != QLockFile::LockFailedError) {
            m_problem = QStringLiteral("cannot create the lock file %1").arg(m_lock->fileName());
            return Claim::first;
        }
        if (deadline.hasExpired())
            break;
        QThread::msleep(claimRetryMs);
    }
    m_problem =
        QStringLiteral("another Ledeboard is running but does not answer at %1").arg(m_socketPath);
    return Claim::unreachable;
}

bool SingleInstance::handOverToRunningInstance(Request request) {
    if (m_socketPath.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(handOverTimeoutMs))
        return false;
    socket.write(withActivationToken(request == Request::showCapturePanel ? captureMessage
                                                                          : activateMessage) +
                 m_libraryLine + '\n');
    socket.waitForBytesWritten(handOverTimeoutMs);
    socket.waitForDisconnected(handOverTimeoutMs);
    return true;
}

bool SingleInstance::listen() {
    if (!m_lock || !m_lock->isLocked()) {
        if (m_problem.isEmpty())
            m_problem = QStringLiteral("the lock of the running instance is not held");
        return false;
    }
    // Holding the lock, no other instance listens here: a socket left behind is a crashed
    // run's. Anything else at that path is not ours to remove (and listening would replace it).
    if (isSocket(m_socketPath)) {
        QLocalServer::removeServer(m_socketPath);
    } else if (QFileInfo(m_socketPath).exists() || QFileInfo(m_socketPath).isSymLink()) {
        m_problem = QStringLiteral("cannot listen at %1: something that is not a socket is there")
                        .arg(m_socketPath);
        return false;
    }
    if (m_server.listen(m_socketPath))
        return true;
    m_problem = QStringLiteral("cannot listen at %1: %2").arg(m_socketPath, m_server.errorString());
    return false;
}
