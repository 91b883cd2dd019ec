#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

// One running Ledeboard per user: a later start hands over to the running one, with the library
// it was told to read, and the running one then brings its dashboard forward. The socket and its
// lock live in the user's private runtime folder. Whoever holds the lock is the one instance; it
// takes the lock before it listens, so a socket is only ever replaced by the holder of the lock,
// and a lock or socket left by a crashed run is taken over.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // What a later start asks of the running instance.
    enum class Request { activate, showCapturePanel };

    enum class Claim {
        first,       // this process holds the lock and is to be the running instance
        handedOver,  // another instance was running and has been asked to show itself
        unreachable, // another instance holds the lock but does not answer; see problem()
    };

    explicit SingleInstance(const QString &name, QObject *parent = nullptr);

    // Hands over to a running instance, or takes the lock. A holder of the lock that is still
    // starting gets a few seconds to begin answering.
    Claim claim();
    // True when another instance is running and has been handed the request, with this
    // process's activation token (XDG_ACTIVATION_TOKEN) when it has one.
    bool handOverToRunningInstance(Request request = Request::activate);
    // What a hand-over of this start tells the running instance besides its request: the
    // library named on its command line, the sample library or a database by its canonical
    // path; nothing when it named none.
    void setLibraryRequest(bool sample, const QString &path);
    // Starts answering later starts; false, with the reason in problem(), when it cannot.
    bool listen();
    // Why the last claim() or listen() failed.
    QString problem() const { return m_problem; }

signals:
    // A later start named a library (before it asks for activation or the capture panel).
    void libraryRequested(bool sample, const QString &path);
    // A later start's request, with the activation token it was started with (empty without
    // one), which lets the window it shows take the focus on Wayland.
    void activationRequested(const QString &activationToken);
    void capturePanelRequested(const QString &activationToken);

private:
    // Carries out a later start's whole message.
    void answer(const QByteArray &message);
    // Whether the connected peer runs as the same user.
    static bool isSameUser(qintptr socketDescriptor);

    std::optional<QString> m_folder;
    QString m_socketPath;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
    QString m_problem;
    QByteArray m_libraryLine;
};
