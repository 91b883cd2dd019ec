// The StatusNotifierItem tray host, watched on a private session bus of the test's own with a
// stand-in for a panel's StatusNotifierWatcher: absent, present without a host, a host that
// registers later, and a panel that restarts.

#include "PrivateSessionBus.h"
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

    PrivateSessionBus m_bus;
};

void StatusNotifierHostWatcherTest::initTestCase() {
    QVERIFY2(m_bus.start(QStringLiteral("sni-test"), waitMs),
             "no dbus-daemon could be started and reached");
}

void StatusNotifierHostWatcherTest::cleanupTestCase() {
    m_bus.stop();
}

bool StatusNotifierHostWatcherTest::watcherOnBus() const {
    return m_bus.connection().interface()->isServiceRegistered(watcherService);
}

void StatusNotifierHostWatcherTest::startPanel(QProcess &panel, const QStringList &arguments) {
    panel.setProcessEnvironment(m_bus.environment());
    panel.setProcessChannelMode(QProcess::ForwardedChannels);
    panel.start(QStringLiteral(SNI_WATCHER_STANDIN), arguments);
    QVERIFY(panel.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(watcherOnBus(), waitMs);
}

void StatusNotifierHostWatcherTest::aPanelThatComesAndRestarts() {
    StatusNotifierHostWatcher watcher(m_bus.connection());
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
    QCOMPARE(m_bus.connection().call(registerHost).type(), QDBusMessage::ReplyMessage);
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
