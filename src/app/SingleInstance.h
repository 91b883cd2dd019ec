#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

// One running Ledeboard per user (and per library): a later start hands over to the running one,
// which then brings its dashboard forward. The socket lives in the user's private runtime folder.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // What a later start asks of the running instance.
    enum class Request { activate, showCapturePanel };

    explicit SingleInstance(const QString &name, QObject *parent = nullptr);

    // True when another instance is running and has been handed the request.
    bool handOverToRunningInstance(Request request = Request::activate);
    // Starts answering later starts; false when the socket cannot be created.
    bool listen();

signals:
    void activationRequested();
    void capturePanelRequested();

private:
    QString m_socketPath;
    QLocalServer m_server;
};
