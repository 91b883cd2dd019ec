#include "app/SingleInstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {

constexpr int handOverTimeoutMs = 1000;
const QByteArray activateMessage = QByteArrayLiteral("activate\n");
const QByteArray captureMessage = QByteArrayLiteral("capture\n");

} // namespace

SingleInstance::SingleInstance(const QString &name, QObject *parent)
    : QObject(parent),
      m_socketPath(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
                   QLatin1Char('/') + name) {
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                const QByteArray message = socket->readAll();
                if (message.startsWith(activateMessage.trimmed()))
                    emit activationRequested();
                else if (message.startsWith(captureMessage.trimmed()))
                    emit capturePanelRequested();
                socket->disconnectFromServer();
            });
        }
    });
}

bool SingleInstance::handOverToRunningInstance(Request request) {
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(handOverTimeoutMs))
        return false;
    socket.write(request == Request::showCapturePanel ? captureMessage : activateMessage);
    socket.waitForBytesWritten(handOverTimeoutMs);
    socket.waitForDisconnected(handOverTimeoutMs);
    return true;
}

bool SingleInstance::listen() {
    if (m_server.listen(m_socketPath))
        return true;
    // A socket left behind by a process that ended without closing it.
    QLocalServer::removeServer(m_socketPath);
    return m_server.listen(m_socketPath);
}
