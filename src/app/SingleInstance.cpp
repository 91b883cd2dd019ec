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
      socketPath_(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
                  QLatin1Char('/') + name) {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = server_.nextPendingConnection()) {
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
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(handOverTimeoutMs))
        return false;
    socket.write(request == Request::showCapturePanel ? captureMessage : activateMessage);
    socket.waitForBytesWritten(handOverTimeoutMs);
    socket.waitForDisconnected(handOverTimeoutMs);
    return true;
}

bool SingleInstance::listen() {
    if (server_.listen(socketPath_))
        return true;
    // A socket left behind by a process that ended without closing it.
    QLocalServer::removeServer(socketPath_);
    return server_.listen(socketPath_);
}
