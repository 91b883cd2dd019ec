/*
 * Checks how the login switch's manager mirrors a login-item service: the state it shows, the
 * error it keeps, the signals it sends and the autostart entry that results. Most tests hand a
 * scripted service to a manager by reference, change the service's answers and compare what the
 * manager then shows. Two tests use the process-wide shared manager and its entry under
 * XDG_CONFIG_HOME, and both switch it off at the end because that state outlives them. The last
 * two give the manager a real autostart service in a folder of their own and look at the file it
 * writes or leaves out.
 */
#include "platform/desktop/DesktopEntryExec.h"
#include "platform/desktop/LoginItemService.h"
#include "platform/desktop/XdgAutostartLoginItem.h"
#include "reader/LibrarySetting.h"
#include "settings/LoginItemManager.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using BearDatabase::PathSource;
using ItemStatus = platform::LoginItemService::Status;

// The macro specialises a Qt template, so it stands at global scope, before the namespace and the
// data table that has a PathSource column.
Q_DECLARE_METATYPE(BearDatabase::PathSource)

namespace {

// A login-item service whose answers the test decides: the status each change leads to and
// whether the change fails.
class ScriptedLoginItemService final : public platform::LoginItemService {
public:
    // Tests also assign this directly, to stand for a change made behind the manager's back.
    ItemStatus current = ItemStatus::notRegistered;
    ItemStatus afterRegister = ItemStatus::enabled;
    ItemStatus afterUnregister = ItemStatus::notRegistered;
    // While this holds a text, both changes fail with it and leave the status alone; nullopt lets
    // them succeed.
    std::optional<QString> failure;
    // Records requested changes in order. Reading the status is not recorded, so an empty list
    // means that no change was asked for.
    QStringList calls;

    ItemStatus status() const override { return current; }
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
        QTest::addColumn<ItemStatus>("status");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("enabled") << ItemStatus::enabled << true;
        QTest::newRow("not registered") << ItemStatus::notRegistered << false;
        // Registered but not yet approved counts as off: of the four statuses, enabled alone turns
        // the switch on.
        QTest::newRow("requires approval") << ItemStatus::requiresApproval << false;
        QTest::newRow("not found") << ItemStatus::notFound << false;
    }
    void creationReadsTheStatus() {
        QFETCH(ItemStatus, status);
        QFETCH(bool, enabled);
        ScriptedLoginItemService service;
        service.current = status;
        LoginItemManager manager(service);
        QCOMPARE(manager.isEnabled(), enabled);
        QCOMPARE(manager.lastError(), std::nullopt);
        QCOMPARE(manager.lastErrorText(), QString());
        // Creating the manager may read the status but must not register or unregister anything.
        QVERIFY(service.calls.isEmpty());
    }

    // The switch ends where the service says, whatever was asked.
    void setEnabledFollowsTheService_data() {
        QTest::addColumn<ItemStatus>("before");
        QTest::addColumn<bool>("on");
        QTest::addColumn<ItemStatus>("afterChange");
        QTest::addColumn<std::optional<QString>>("failure");
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("enabled");
        // A data row checks each value against its column's type, so a bare nullopt would not do;
        // these two have the exact optional type.
        const std::optional<QString> none;
        const std::optional<QString> denied(u"Operation not permitted"_qs);
        QTest::newRow("turned on") << ItemStatus::notRegistered << true << ItemStatus::enabled
                                   << none << u"register"_qs << true;
        // The call succeeds, yet the status it leads to is not enabled, so the switch ends off
        // without an error.
        QTest::newRow("turned on, awaiting approval")
            << ItemStatus::notRegistered << true << ItemStatus::requiresApproval << none
            << u"register"_qs << false;
        // The enabled status in this row is never reached: the failing service keeps
        // notRegistered, so the switch stays off.
        QTest::newRow("turning on fails")
            << ItemStatus::notRegistered << true << ItemStatus::enabled << denied << u"register"_qs
            << false;
        QTest::newRow("turned off") << ItemStatus::enabled << false << ItemStatus::notRegistered
                                    << none << u"unregister"_qs << false;
        // The mirror case: the failed call leaves the service enabled, so the switch must show on
        // although off was asked for.
        QTest::newRow("turning off fails")
            << ItemStatus::enabled << false << ItemStatus::notRegistered << denied
            << u"unregister"_qs << true;
    }
    void setEnabledFollowsTheService() {
        QFETCH(ItemStatus, before);
        QFETCH(bool, on);
        QFETCH(ItemStatus, afterChange);
        QFETCH(std::optional<QString>, failure);
        QFETCH(QString, call);
        QFETCH(bool, enabled);
        ScriptedLoginItemService service;
        service.current = before;
        // One value serves both directions, since each row makes a single call.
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
        // Both signals come once even where the value ends as it began. When turning on fails,
        // isEnabled goes from false to false and is still announced, which puts a switch already
        // flipped by a click back in step.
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
        service.current = ItemStatus::enabled;
        // The service still has its failure set, but a refresh reads only the status, so the
        // switch turns on and the old error stays.
        manager.refreshStatus();
        QVERIFY(manager.isEnabled());
        QCOMPARE(manager.lastErrorText(), u"Not a directory"_qs);

        // With the failure gone, the next change succeeds, and that is what clears the error.
        service.failure.reset();
        manager.setEnabled(false);
        QCOMPARE(manager.lastError(), std::nullopt);
        QVERIFY(!manager.isEnabled());
    }

    void refreshShowsAChangeMadeElsewhere() {
        ScriptedLoginItemService service;
        service.current = ItemStatus::enabled;
        LoginItemManager manager(service);
        QSignalSpy enabledChanged(&manager, &LoginItemManager::isEnabledChanged);
        service.current = ItemStatus::notRegistered; // the user switched it off in the desktop
        // The manager shows the status it last read, so the outside change stays unseen until
        // refreshStatus.
        QVERIFY(manager.isEnabled());
        manager.refreshStatus();
        QVERIFY(!manager.isEnabled());
        // The second refresh finds the same status and notifies all the same, hence two signals.
        manager.refreshStatus();
        QCOMPARE(enabledChanged.count(), 2);
    }

    void directAssignmentAlwaysNotifies() {
        ScriptedLoginItemService service;
        LoginItemManager manager(service);
        QSignalSpy enabledChanged(&manager, &LoginItemManager::isEnabledChanged);
        // The value is already false, yet this counts as the first signal; the write through the
        // property below is the second. Neither reaches the service, so the setter changes what is
        // shown and registers nothing.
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
        // Called by name through the meta-object, which fails if the method is no longer
        // invokable.
        QVERIFY(QMetaObject::invokeMethod(&manager, "setEnabled", Q_ARG(bool, true)));
        QVERIFY(manager.isEnabled());
        QCOMPARE(manager.lastError(), std::nullopt);
        QVERIFY(QFile::exists(entry));

        QFile file(entry);
        QVERIFY(file.open(QIODevice::Append));
        // In the autostart standard Hidden=true means the entry is to be ignored, so the file
        // exists while the switch must read off.
        file.write("Hidden=true\n");
        file.close();
        QVERIFY(QMetaObject::invokeMethod(&manager, "refreshStatus"));
        QVERIFY(!manager.isEnabled());

        // The switch already shows off here, but the file is still there; asking for off must
        // remove it anyway.
        manager.setEnabled(false);
        QVERIFY(!QFile::exists(entry));
        QVERIFY(!manager.isEnabled());
    }

    // A regular file where the autostart folder belongs: the switch stays off and says why.
    void sharedManagerReportsAnUnwritableFolder() {
        const QString folder = qEnvironmentVariable("XDG_CONFIG_HOME") + u"/autostart"_qs;
        // An earlier test may have left the folder behind, and a regular file cannot take its name
        // until it is gone.
        QDir(folder).removeRecursively();
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        LoginItemManager &manager = LoginItemManager::shared();
        manager.setEnabled(true);
        QVERIFY(!manager.isEnabled());
        QVERIFY2(manager.lastErrorText().contains(folder), qPrintable(manager.lastErrorText()));
        QVERIFY(QFile::remove(folder));
        // With the blocking file removed, registering creates the folder itself and the earlier
        // error is cleared.
        manager.setEnabled(true);
        QVERIFY(manager.isEnabled());
        QCOMPARE(manager.lastError(), std::nullopt);
        manager.setEnabled(false);
    }

    // The login item starts Ledeboard on the library in use: with --database or --demo when
    // the settings alone would not lead there, and an entry already registered is rewritten.
    void theEntryStartsLedeboardOnTheLibraryInUse_data() {
        QTest::addColumn<PathSource>("source");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("arguments");
        // A copy synced from a Mac, its folder named in decomposed French, Russian and Chinese.
        const QString synced = QStringLiteral("/srv/Bibliothe\u0300que \u0411\u0438\u0431\u043b"
                                              "\u0438\u043e\u0442\u0435\u043a\u0430 "
                                              "\u7b14\u8bb0/database.sqlite");
        QTest::newRow("Bear's own place")
            << PathSource::bear << "/home/ann/x.sqlite" << QStringList();
        QTest::newRow("chosen in Settings") << PathSource::setting << synced << QStringList();
        QTest::newRow("--database")
            << PathSource::option << synced << QStringList{"--database", synced};
        // The path from the variable becomes an option in the entry, so starting at login does not
        // depend on the variable being set.
        QTest::newRow("LEDEBOARD_BEAR_DATABASE")
            << PathSource::environment << synced << QStringList{"--database", synced};
        // The sample library is named by --demo alone; its path is not passed on.
        QTest::newRow("--demo") << PathSource::sample << "/home/ann/.local/share/demo.sqlite"
                                << QStringList{"--demo"};
    }
    void theEntryStartsLedeboardOnTheLibraryInUse() {
        QFETCH(PathSource, source);
        QFETCH(QString, path);
        QFETCH(QStringList, arguments);
        const QString configHome = QDir::homePath() + QStringLiteral("/login-config");
        // The rows share this folder, so each starts by removing the entry of the one before.
        QDir(configHome).removeRecursively();
        const QString program = QStringLiteral("/usr/bin/ledeboard");
        platform::XdgAutostartLoginItem service(configHome, program);
        LoginItemManager manager(service);
        manager.setEnabled(true);
        QVERIFY(manager.isEnabled());

        // The entry was written without arguments above. No second setEnabled follows, so the
        // arguments found below prove that this call rewrote it.
        manager.setProgramArguments(librarysetting::startArguments({path, source}));

        QCOMPARE(manager.lastError(), std::nullopt);
        QCOMPARE(service.status(), ItemStatus::enabled);
        QFile entry(service.entryPath());
        QVERIFY(entry.open(QIODevice::ReadOnly));
        QString exec;
        for (const QString &line : QString::fromUtf8(entry.readAll()).split(u'\n')) {
            if (line.startsWith(QStringLiteral("Exec=")))
                exec = line.mid(5);
        }
        // The line is parsed back instead of compared as text, so quoting is free to vary. QString
        // compares without normalising, so the decomposed letters in the path must come back
        // exactly as they went in.
        QCOMPARE(platform::execArguments(exec), std::optional(QStringList{program} + arguments));
    }

    // A switched-off login item stays off when the library changes.
    void anEntryNotRegisteredIsNotWritten() {
        const QString configHome = QDir::homePath() + QStringLiteral("/login-config-off");
        QDir(configHome).removeRecursively();
        platform::XdgAutostartLoginItem service(configHome, QStringLiteral("/usr/bin/ledeboard"));
        LoginItemManager manager(service);
        // Nothing was registered, so the new arguments must not create a file.
        manager.setProgramArguments({QStringLiteral("--demo")});
        QCOMPARE(service.status(), ItemStatus::notRegistered);
        QVERIFY(!QFile::exists(service.entryPath()));
    }
};

// No window is opened here, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestLoginItemManager)
#include "tst_login_item_manager.moc"
