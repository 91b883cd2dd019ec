// Whatever the umask (here 000, which leaves every new file writable by everyone), the files and
// folders Ledeboard makes are its user's alone: the autostart entry, the settings file, the
// sample library and the single-instance socket.

#include "app/SingleInstance.h"
#include "demo/SampleLibrary.h"
#include "platform/SettingsUserDefaults.h"
#include "platform/desktop/XdgAutostartLoginItem.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include <memory>
#include <sys/stat.h>

namespace {

const QString socketName = QStringLiteral("ledeboard-private-files-test");

// The permission bits of `path` (the link itself for a symbolic link), or -1 without a file.
int modeOf(const QString &path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

} // namespace

class TestPrivateFiles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        ::umask(0);
        QCoreApplication::setOrganizationName(QStringLiteral("Ledeboard"));
        QCoreApplication::setApplicationName(QStringLiteral("Ledeboard"));
        const QString config = testsupport::sandboxHome() + QStringLiteral("/.config");

        platform::XdgAutostartLoginItem loginItem(config, QStringLiteral("/usr/bin/ledeboard"));
        QCOMPARE(loginItem.registerApp(), std::nullopt);

        // Written twice: QSettings rewrites its file through a new one each time.
        platform::SettingsUserDefaults defaults;
        defaults.setText(QStringLiteral("appTheme"), QStringLiteral("ocean"));
        defaults.setData(QStringLiteral("hotkeys.v1"), QByteArray("{}"));
        QCOMPARE(defaults.fileName(), config + QStringLiteral("/Ledeboard/Ledeboard.conf"));

        // A settings file left open to everyone by an earlier run is closed at the next write.
        const QString older = testsupport::sandboxHome() + QStringLiteral("/older.conf");
        QFile olderFile(older);
        QVERIFY(olderFile.open(QIODevice::WriteOnly));
        olderFile.close();
        QVERIFY(QFile::setPermissions(older, QFileDevice::Permissions(0x6666)));
        QCOMPARE(modeOf(older), 0666);
        platform::SettingsUserDefaults(older).setText(QStringLiteral("appTheme"),
                                                      QStringLiteral("ocean"));

        QVERIFY(!demo::ensureSampleLibrary(demo::sampleLibraryFolder()).isEmpty());

        m_instance = std::make_unique<SingleInstance>(socketName);
        QCOMPARE(m_instance->claim(), SingleInstance::Claim::first);
        QVERIFY(m_instance->listen());
    }

    void cleanupTestCase() { m_instance.reset(); }

    void privateUnderUmaskZero_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("mode");
        const QString home = testsupport::sandboxHome();
        const QString config = home + QStringLiteral("/.config");
        const QString data = home + QStringLiteral("/.local/share");
        QTest::newRow("autostart folder") << config + "/autostart" << 0700;
        QTest::newRow("autostart entry") << config + "/autostart/ledeboard.desktop" << 0600;
        QTest::newRow("settings folder") << config + "/Ledeboard" << 0700;
        QTest::newRow("settings file") << config + "/Ledeboard/Ledeboard.conf" << 0600;
        QTest::newRow("settings file of an earlier run") << home + "/older.conf" << 0600;
        QTest::newRow("data folder") << data + "/Ledeboard" << 0700;
        QTest::newRow("application data folder") << data + "/Ledeboard/Ledeboard" << 0700;
        QTest::newRow("sample library folder") << demo::sampleLibraryFolder() << 0700;
        QTest::newRow("sample library database")
            << demo::sampleLibraryFolder() + "/database.sqlite" << 0600;
        QTest::newRow("single-instance socket")
            << QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + "/" + socketName
            << 0700;
    }

    void privateUnderUmaskZero() {
        QFETCH(QString, path);
        QFETCH(int, mode);
        QCOMPARE(QString::number(modeOf(path), 8), QString::number(mode, 8));
    }

private:
    std::unique_ptr<SingleInstance> m_instance;
};

QTEST_GUILESS_MAIN(TestPrivateFiles)
#include "tst_private_files.moc"
