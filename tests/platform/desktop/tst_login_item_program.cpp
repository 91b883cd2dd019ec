// The login entry of a program that names another one to start at login: the tray program
// names the `ledeboard` program beside it.

#include "platform/desktop/DesktopEntryExec.h"
#include "platform/desktop/LoginItemService.h"

#include <QFile>
#include <QTest>

using Status = platform::LoginItemService::Status;

class TestLoginItemProgram : public QObject {
    Q_OBJECT

private slots:
    void theEntryStartsTheProgramNamed() {
        const QString program = QStringLiteral("/opt/Ledeboard/bin/ledeboard");
        // Set before registering, so that the entry written names this program.
        platform::setProgramStartedAtLogin(program);
        auto &service = platform::systemLoginItemService();
        QCOMPARE(service.registerApp(), std::nullopt);

        // XDG_CONFIG_HOME must be set for the test; unset, the path would start at /autostart.
        const QString path = qEnvironmentVariable("XDG_CONFIG_HOME") +
                             QStringLiteral("/autostart/ledeboard.desktop");
        QFile entry(path);
        QVERIFY(entry.open(QIODevice::ReadOnly));
        // Stays absent when the entry has no Exec line, so the comparison below then fails.
        std::optional<QStringList> exec;
        for (const QByteArray &line : entry.readAll().split('\n')) {
            // Matches at the line's start only, so a TryExec line is passed over; the five
            // characters of "Exec=" are cut off before the value is read.
            if (line.startsWith("Exec="))
                exec = platform::execArguments(QString::fromUtf8(line.mid(5)));
        }
        QCOMPARE(exec, std::optional<QStringList>(QStringList{program}));
        QCOMPARE(service.status(), Status::enabled);
        QCOMPARE(service.unregisterApp(), std::nullopt);
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_GUILESS_MAIN(TestLoginItemProgram)
#include "tst_login_item_program.moc"
