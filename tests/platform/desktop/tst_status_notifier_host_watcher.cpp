// The StatusNotifierItem tray host, watched on a private session bus of the test's own with a
// stand-in for a panel's StatusNotifierWatcher: absent, present without a host, a host that
// registers later, and a panel that restarts.

#include "platform/desktop/StatusNotifierHostWatcher.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using platform::StatusNotifierHostWatcher;

namespace {

constexpr int waitMs = 20000;
const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");

} // namespace

class StatusNotifierHostWatcherTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void aPanelThatComesAndRestarts();

private:
    void startPanel(QProcess &panel, const QStringList &arguments);
    bool watcherOnBus() const;

    QProcess m_bus;
    QString m_address;
    std::unique_ptr<QDBusConnection> m_connection;
};

void StatusNotifierHostWatcherTest::initTestCase() {
    m_bus.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--session"), QStringLiteral("--nofork"),
                 QStringLiteral("--print-address")});
    QVERIFY2(m_bus.waitForStarted(), "dbus-daemon is missing");
    QTRY_VERIFY_WITH_TIMEOUT(m_bus.canReadLine(), waitMs);
    m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
    m_connection = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(m_address, QStringLiteral("sni-test")));
    QVERIFY(m_connection->isConnected());
}

void StatusNotifierHostWatcherTest::cleanupTestCase() {
    m_connection.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("sni-test"));
    m_bus.kill();
    m_bus.waitForFinished();
}

bool StatusNotifierHostWatcherTest::watcherOnBus() const {
    return m_connection->interface()->isServiceRegistered(watcherService);
}

void StatusNotifierHostWatcherTest::startPanel(QProcess &panel, const QStringList &arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    panel.setProcessEnvironment(environment);
    panel.setProcessChannelMode(QProcess::ForwardedChannels);
    panel.start(QStringLiteral(SNI_WATCHER_STANDIN), arguments);
    QVERIFY(panel.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(watcherOnBus(), waitMs);
}

void StatusNotifierHostWatcherTest::aPanelThatComesAndRestarts() {
    StatusNotifierHostWatcher watcher(*m_connection);
    QSignalSpy appeared(&watcher, &StatusNotifierHostWatcher::hostAppeared);
    QVERIFY(!watcher.isHostPresent());

    // The watcher service comes before any host registers with it: no host yet.
    QProcess panel;
    startPanel(panel, {});
    QVERIFY(!watcher.isHostPresent());
    QCOMPARE(appeared.size(), 0);

    // The panel's host registers.
    QDBusMessage registerHost = QDBusMessage::createMethodCall(
        watcherService, QStringLiteral("/StatusNotifierWatcher"), watcherService,
        QStringLiteral("RegisterStatusNotifierHost"));
    registerHost << QStringLiteral("org.kde.StatusNotifierHost-1");
    QCOMPARE(m_connection->call(registerHost).type(), QDBusMessage::ReplyMessage);
    QTRY_COMPARE_WITH_TIMEOUT(appeared.size(), 1, waitMs);
    QVERIFY(watcher.isHostPresent());

    // The panel dies: no host. It restarts with its host: a host appears again.
    panel.kill();
    panel.waitForFinished();
    QTRY_VERIFY_WITH_TIMEOUT(!watcherOnBus(), waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!watcher.isHostPresent(), waitMs);
    startPanel(panel, {QStringLiteral("--with-host")});
    QTRY_COMPARE_WITH_TIMEOUT(appeared.size(), 2, waitMs);
    QVERIFY(watcher.isHostPresent());
    panel.kill();
    panel.waitForFinished();
}

QTEST_GUILESS_MAIN(StatusNotifierHostWatcherTest)
#include "tst_status_notifier_host_watcher.moc"
