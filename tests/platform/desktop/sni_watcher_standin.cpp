// A stand-in for the StatusNotifierItem watcher of a tray host, on the bus of
// DBUS_SESSION_BUS_ADDRESS. With --with-host a host is registered from the start; otherwise one
// registers when RegisterStatusNotifierHost is called, as a panel does once it is up.

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>

#include <cstdio>

namespace {

class Watcher : public QObject {
    Q_OBJECT

public:
    bool hostRegistered = false;
};

class WatcherAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)

public:
    explicit WatcherAdaptor(Watcher *watcher) : QDBusAbstractAdaptor(watcher), m_watcher(watcher) {}

    bool isHostRegistered() const { return m_watcher->hostRegistered; }

public slots:
    void RegisterStatusNotifierHost(const QString &) {
        m_watcher->hostRegistered = true;
        emit StatusNotifierHostRegistered();
    }

signals:
    void StatusNotifierHostRegistered();

private:
    Watcher *m_watcher;
};

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    Watcher watcher;
    watcher.hostRegistered = app.arguments().contains(QStringLiteral("--with-host"));
    new WatcherAdaptor(&watcher);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                            QDBusConnection::ExportAdaptors) ||
        !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"))) {
        std::fputs("sni_watcher_standin: cannot register on the bus\n", stderr);
        return 1;
    }
    return app.exec();
}

#include "sni_watcher_standin.moc"
