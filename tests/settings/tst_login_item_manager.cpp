#include "platform/desktop/LoginItemService.h"
#include "settings/LoginItemManager.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using Status = platform::LoginItemService::Status;

namespace {

// A login-item service whose answers the test decides: the status each change leads to and
// whether the change fails.
class ScriptedLoginItemService final : public platform::LoginItemService {
public:
    Status current = Status::notRegistered;
    Status afterRegister = Status::enabled;
    Status afterUnregister = Status::notRegistered;
    std::optional<QString> failure;
    QStringList calls;

    Status status() const override { return current; }
    std::optional<QString> registerApp() override {
        calls << QStringLiteral("register");
        if (!failure)
            current = afterRegister;
        return failure;
    }
    std::optional<QString> unregisterApp() override {
        calls << QStringLiteral("unregister");
        if (!failure)
            current = afterUnregister;
        return failure;
    }
};

} // namespace

class TestLoginItemManager : public QObject {
    Q_OBJECT

private slots:
    void creationReadsTheStatus_data() {
        QTest::addColumn<Status>("status");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("enabled") << Status::enabled << true;
        QTest::newRow("not registered") << Status::notRegistered << false;
        QTest::newRow("requires approval") << Status::requiresApproval << false;
        QTest::newRow("not found") << Status::notFound << false;
    }
    void creationReadsTheStatus() {
        QFETCH(Status, status);
        QFETCH(bool, enabled);
        ScriptedLoginItemService service;
        service.current = status;
        LoginItemManager manager(service);
        QCOMPARE(manager.isEnabled(), enabled);
        QCOMPARE(manager.lastError(), std::nullopt);
        QCOMPARE(manager.lastErrorText(), QString());
        QVERIFY(service.calls.isEmpty());
    }

    // The switch ends where the service says, whatever was asked.
    void setEnabledFollowsTheService_data() {
        QTest::addColumn<Status>("before");
        QTest::addColumn<bool>("on");
        QTest::addColumn<Status>("afterChange");
        QTest::addColumn<std::optional<QString>>("failure");
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("enabled");
        const std::optional<QString> none;
        const std::optional<QString> denied(u"Operation not permitted"_qs);
        QTest::newRow("turned on")
            << Status::notRegistered << true << Status::enabled << none << u"register"_qs << true;
        QTest::newRow("turned on, awaiting approval")
            << Status::notRegistered << true << Status::requiresApproval << none << u"register"_qs
            << false;
        QTest::newRow("turning on fails") << Status::notRegistered << true << Status::enabled
                                          << denied << u"register"_qs << false;
        QTest::newRow("turned off") << Status::enabled << false << Status::notRegistered << none
                                    << u"unregister"_qs << false;
        QTest::newRow("turning off fails") << Status::enabled << false << Status::notRegistered
                                           << denied << u"unregister"_qs << true;
    }
    void setEnabledFollowsTheService() {
        QFETCH(Status, before);
        QFETCH(bool, on);
        QFETCH(Status, afterChange);
        QFETCH(std::optional<QString>, failure);
        QFETCH(QString, call);
        QFETCH(bool, enabled);
        ScriptedLoginItemService service;
        service.current = before;
        service.afterRegister = service.afterUnregister = afterChange;
        service.failure = failure;
        LoginItemManager manager(service);
        QSignalSpy enabledChanged(&manager, &LoginItemManager::isEnabledChanged);
        QSignalSpy errorChanged(&manager, &LoginItemManager::lastErrorChanged);

        manager.setEnabled(on);
        QCOMPARE(service.calls, QStringList{call});
        QCOMPARE(manager.isEnabled(), enabled);
        QCOMPARE(manager.lastError(), failure);
        QCOMPARE(manager.lastErrorText(), failure.value_or(QString()));
        QCOMPARE(enabledChanged.count(), 1);
        QCOMPARE(errorChanged.count(), 1);
    }

    void failureIsKeptUntilAChangeSucceeds() {
        ScriptedLoginItemService service;
        LoginItemManager manager(service);
        service.failure = u"Not a directory"_qs;
        manager.setEnabled(true);
        QCOMPARE(manager.lastError(), std::optional<QString>(u"Not a directory"_qs));

        // Showing the settings again refreshes the switch but keeps the error line.
        service.current = Status::enabled;
        manager.refreshStatus();
        QVERIFY(manager.isEnabled());
        QCOMPARE(manager.lastErrorText(), u"Not a directory"_qs);

        service.failure.reset();
        manager.setEnabled(false);
        QCOMPARE(manager.lastError(), std::nullopt);
        QVERIFY(!manager.isEnabled());
    }

    void refreshShowsAChangeMadeElsewhere() {
        ScriptedLoginItemService service;
        service.current = Status::enabled;
        LoginItemManager manager(service);
        QSignalSpy enabledChanged(&manager, &LoginItemManager::isEnabledChanged);
        service.current = Status::notRegistered; // the user switched it off in the desktop
        QVERIFY(manager.isEnabled());
        manager.refreshStatus();
        QVERIFY(!manager.isEnabled());
        manager.refreshStatus();
        QCOMPARE(enabledChanged.count(), 2);
    }

    void directAssignmentAlwaysNotifies() {
        ScriptedLoginItemService service;
        LoginItemManager manager(service);
        QSignalSpy enabledChanged(&manager, &LoginItemManager::isEnabledChanged);
        manager.setIsEnabled(false);
        QVERIFY(manager.setProperty("isEnabled", true));
        QVERIFY(manager.isEnabled());
        QCOMPARE(enabledChanged.count(), 2);
        QVERIFY(service.calls.isEmpty());
    }

    // The shared switch works on this program's autostart entry in the user's config folder.
    void sharedManagerUsesTheAutostartEntry() {
        const QString entry =
            qEnvironmentVariable("XDG_CONFIG_HOME") + u"/autostart/ledeboard.desktop"_qs;
        LoginItemManager &manager = LoginItemManager::shared();
        QCOMPARE(&manager, &LoginItemManager::shared());
        QVERIFY(!manager.isEnabled());
        QVERIFY(QMetaObject::invokeMethod(&manager, "setEnabled", Q_ARG(bool, true)));
        QVERIFY(manager.isEnabled());
        QCOMPARE(manager.lastError(), std::nullopt);
        QVERIFY(QFile::exists(entry));

        QFile file(entry);
        QVERIFY(file.open(QIODevice::Append));
        file.write("Hidden=true\n");
        file.close();
        QVERIFY(QMetaObject::invokeMethod(&manager, "refreshStatus"));
        QVERIFY(!manager.isEnabled());

        manager.setEnabled(false);
        QVERIFY(!QFile::exists(entry));
        QVERIFY(!manager.isEnabled());
    }

    // A regular file where the autostart folder belongs: the switch stays off and says why.
    void sharedManagerReportsAnUnwritableFolder() {
        const QString folder = qEnvironmentVariable("XDG_CONFIG_HOME") + u"/autostart"_qs;
        QDir(folder).removeRecursively();
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        LoginItemManager &manager = LoginItemManager::shared();
        manager.setEnabled(true);
        QVERIFY(!manager.isEnabled());
        QVERIFY2(manager.lastErrorText().contains(folder), qPrintable(manager.lastErrorText()));
        QVERIFY(QFile::remove(folder));
        manager.setEnabled(true);
        QVERIFY(manager.isEnabled());
        QCOMPARE(manager.lastError(), std::nullopt);
        manager.setEnabled(false);
    }
};

QTEST_GUILESS_MAIN(TestLoginItemManager)
#include "tst_login_item_manager.moc"
