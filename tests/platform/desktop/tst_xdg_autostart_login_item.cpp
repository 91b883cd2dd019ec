/*
 * Exercises a login item kept as a desktop entry in an autostart folder, checking both the status
 * it reports and the bytes on disk. Most cases share one temporary config folder, which init()
 * clears, so each row starts without an entry. A case either lets the item write the entry or
 * plants one by hand, then asks what the item makes of it. The case for the system service goes
 * elsewhere: it writes below the XDG_CONFIG_HOME of the test's own environment and removes its
 * entry again.
 */
#include "platform/desktop/DesktopEntryExec.h"
#include "platform/desktop/LoginItemService.h"
#include "platform/desktop/RefusingLoginItemService.h"
#include "platform/desktop/XdgAutostartLoginItem.h"
#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using platform::LoginItemService;
using platform::XdgAutostartLoginItem;
using Status = LoginItemService::Status;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Nothing in these cases starts this path, it is only written and compared. It holds no space or
// reserved character, so the Exec line expected for it needs no quotes.
const QString program = QStringLiteral("/opt/Ledeboard/bin/ledeboard");

// The Exec value of the written entry, read back into arguments.
std::optional<QStringList> writtenExec(const QString &path) {
    // The first line that begins with Exec= decides, whatever group it stands in. mid(5) drops
    // those five characters, so "Exec=/a/b" hands "/a/b" to the parser.
    for (const QByteArray &line : readFile(path).split('\n')) {
        if (line.startsWith("Exec="))
            return platform::execArguments(QString::fromUtf8(line.mid(5)));
    }
    // An entry without an Exec line gives no value, which is distinct from an Exec line that
    // parses to an empty list.
    return std::nullopt;
}

} // namespace

class TestXdgAutostartLoginItem : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object. Files put directly into it, outside the config folder,
    // survive init() and have to be removed by the case that made them.
    QTemporaryDir m_dir;
    // Absent when a case begins, so registering has to create this folder and the autostart folder
    // in it.
    QString configHome() const { return m_dir.filePath(QStringLiteral("config")); }
    QString entryPath() const { return configHome() + u"/autostart/ledeboard.desktop"_qs; }

private slots:
    // Runs before each data row as well as each plain case. An entry left by one row would
    // otherwise decide the status seen by the next.
    void init() { QDir(configHome()).removeRecursively(); }

    void registersAndUnregisters() {
        XdgAutostartLoginItem item(configHome(), program);
        QCOMPARE(item.entryPath(), entryPath());
        QCOMPARE(item.status(), Status::notRegistered);

        // No value means success; a failure is a text that says what went wrong.
        QCOMPARE(item.registerApp(), std::nullopt);
        QCOMPARE(item.status(), Status::enabled);
        const QByteArray entry = readFile(entryPath());
        QVERIFY2(entry.startsWith("[Desktop Entry]\n"), entry.constData());
        // The newline on each side of the text pins a whole line: "Name=Ledeboard 2" or
        // "GenericName=Ledeboard" would not satisfy the checks that follow. The group header is
        // the first line and has no newline before it, hence startsWith above.
        QVERIFY(entry.contains("\nType=Application\n"));
        QVERIFY(entry.contains("\nName=Ledeboard\n"));
        QVERIFY(entry.contains("\nExec=/opt/Ledeboard/bin/ledeboard\n"));
        QVERIFY(entry.contains("\nIcon=ledeboard\n"));
        // Desktops start it after the panel that hosts its tray icon.
        QVERIFY(entry.contains("\nX-KDE-autostart-after=panel\n"));
        QVERIFY(entry.contains("\nX-LXQt-Need-Tray=true\n"));
        QVERIFY(entry.contains("\nX-GNOME-Autostart-Delay=3\n"));
        QVERIFY(!entry.contains("Hidden"));
        // No temporary file of the atomic write is left beside the entry.
        QCOMPARE(QDir(configHome() + u"/autostart"_qs).entryList(QDir::Files),
                 QStringList{u"ledeboard.desktop"_qs});

        QCOMPARE(item.registerApp(), std::nullopt); // again: still one entry, still enabled
        QCOMPARE(item.status(), Status::enabled);

        QCOMPARE(item.unregisterApp(), std::nullopt);
        // A deleted file and an entry with Hidden=true both read as notRegistered, so the status
        // alone would not show that the file is gone.
        QVERIFY(!QFile::exists(entryPath()));
        QCOMPARE(item.status(), Status::notRegistered);
        QCOMPARE(item.unregisterApp(), std::nullopt); // nothing to remove is no failure
    }

    void statusOfAnExistingEntry_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<Status>("status");
        const QByteArray head = "[Desktop Entry]\nType=Application\nName=Ledeboard\n";
        // The marker is enough by itself: the Exec path differs from the item's program, as it
        // would after the program was moved.
        QTest::newRow("ours by marker, other program path")
            << head + "Exec=/elsewhere/ledeboard\nX-Ledeboard=true\n"
            << Status::enabled;
        // Without the marker, the entry is ours because its Exec line names the program path the
        // item was built with.
        QTest::newRow("ours by Exec, no marker") << head + "Exec=/opt/Ledeboard/bin/ledeboard\n"
                                                 << Status::enabled;
        // This Exec value parses to two arguments, the path and --tray. Quotes and further
        // arguments must not hinder the match.
        QTest::newRow("ours by quoted Exec")
            << head + "Exec=\"/opt/Ledeboard/bin/ledeboard\" --tray\n"
            << Status::enabled;
        // Hidden=true outweighs both signs of ownership, the marker and the Exec path.
        QTest::newRow("hidden by the desktop")
            << head + "Exec=/opt/Ledeboard/bin/ledeboard\nX-Ledeboard=true\nHidden=true\n"
            << Status::notRegistered;
        QTest::newRow("switched off by GNOME")
            << head + "Exec=/opt/Ledeboard/bin/ledeboard\nX-GNOME-Autostart-enabled=false\n"
            << Status::notRegistered;
        // The value of the key counts, not its presence.
        QTest::newRow("Hidden=false") << head + "Exec=/opt/Ledeboard/bin/ledeboard\nHidden=false\n"
                                      << Status::enabled;
        QTest::newRow("another program") << head + "Exec=/usr/bin/other\n" << Status::notRegistered;
        // Both signs of ownership stand in an action group, while the entry group names another
        // program. A reader that took keys from any group would find the marker and answer
        // enabled.
        QTest::newRow("keys outside the entry group")
            << QByteArray("[Desktop Action x]\nExec=/opt/Ledeboard/bin/ledeboard\n"
                          "X-Ledeboard=true\n[Desktop Entry]\nExec=/usr/bin/other\n")
            << Status::notRegistered;
        QTest::newRow("empty file") << QByteArray() << Status::notRegistered;
    }
    void statusOfAnExistingEntry() {
        QFETCH(QByteArray, entry);
        QFETCH(Status, status);
        QVERIFY(writeFile(entryPath(), entry));
        QCOMPARE(XdgAutostartLoginItem(configHome(), program).status(), status);
    }

    // A hidden entry of ours and an entry of another program both read as notRegistered, but they
    // are treated differently: ours is rewritten or removed, the other is left as it is. The
    // planted entry has no marker, so its Exec line has to reveal it as ours.
    void registeringAgainSwitchesAHiddenEntryBackOn() {
        QVERIFY(writeFile(entryPath(), "[Desktop Entry]\nType=Application\n"
                                       "Exec=/opt/Ledeboard/bin/ledeboard\nHidden=true\n"));
        XdgAutostartLoginItem item(configHome(), program);
        QCOMPARE(item.status(), Status::notRegistered);
        QCOMPARE(item.registerApp(), std::nullopt);
        QCOMPARE(item.status(), Status::enabled);
        QVERIFY(!readFile(entryPath()).contains("Hidden"));
        QCOMPARE(item.unregisterApp(), std::nullopt); // our entry, even switched off, is removed
        QVERIFY(!QFile::exists(entryPath()));
    }

    void leavesAnotherProgramsEntryAlone() {
        const QByteArray foreign = "[Desktop Entry]\nType=Application\nExec=/usr/bin/other\n";
        QVERIFY(writeFile(entryPath(), foreign));
        XdgAutostartLoginItem item(configHome(), program);
        const auto error = item.registerApp();
        QVERIFY(error.has_value());
        // The message names the file, so that the reader can find what is in the way.
        QVERIFY2(error->contains(entryPath()), qPrintable(*error));
        QCOMPARE(readFile(entryPath()), foreign);
        // For unregistering, another program's entry counts as nothing to remove: it succeeds and
        // leaves the bytes as they were, whereas registering reports an error.
        QCOMPARE(item.unregisterApp(), std::nullopt);
        QCOMPARE(readFile(entryPath()), foreign);
        QCOMPARE(item.status(), Status::notRegistered);
    }

    // The Exec line written for an awkward program path runs exactly that path.
    void programPathRoundTrips_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("spaces") << u"/opt/My Apps/Ledeboard Beta/ledeboard"_qs;
        QTest::newRow("quotes") << u"/opt/\"quoted\"/it's/ledeboard"_qs;
        // Within Exec quotes these characters need a backslash, and backslashes are escaped once
        // more as part of a desktop entry string. $HOME has to come back as those five characters,
        // not as a folder.
        QTest::newRow("backslash, dollar, backtick") << u"/opt/a\\b/$HOME/`x`/ledeboard"_qs;
        // A percent sign starts a field code in Exec and is written doubled, yet the path read
        // back must hold just one.
        QTest::newRow("percent and non-ASCII") << u"/opt/100% Ünï/ledeboard"_qs;
    }
    void programPathRoundTrips() {
        QFETCH(QString, path);
        XdgAutostartLoginItem item(configHome(), path);
        QCOMPARE(item.registerApp(), std::nullopt);
        // The list must have exactly one element. A path split at its space, as in "/opt/My" and
        // "Apps/...", would give more.
        QCOMPARE(writtenExec(entryPath()), std::optional<QStringList>(QStringList{path}));
        // Without the marker the entry is still recognised by its Exec line.
        QByteArray entry = readFile(entryPath());
        // The text has to match the marker line exactly. If it did not, nothing would be replaced
        // and the last check below would fail, because a marker makes the entry ours for any
        // program path.
        entry.replace("X-Ledeboard=true\n", "");
        QVERIFY(writeFile(entryPath(), entry));
        QCOMPARE(item.status(), Status::enabled);
        // With one more character the path is another program's: the whole argument is compared,
        // not its beginning.
        QCOMPARE(XdgAutostartLoginItem(configHome(), path + u"2"_qs).status(),
                 Status::notRegistered);
    }

    // desktop-file-validate has nothing to say about the written entry, awkward paths included.
    void theEntryIsAValidDesktopEntry_data() { programPathRoundTrips_data(); }
    void theEntryIsAValidDesktopEntry() {
        QFETCH(QString, path);
        const QString validator = QStandardPaths::findExecutable(u"desktop-file-validate"_qs);
        // The validator is a separate tool that need not be present, so its absence skips the row
        // and does not fail it.
        if (validator.isEmpty())
            QSKIP("desktop-file-validate is not installed");
        QCOMPARE(XdgAutostartLoginItem(configHome(), path).registerApp(), std::nullopt);
        QProcess process;
        // Complaints from either output stream end up in the single readAll() below.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(validator, {entryPath()});
        QVERIFY(process.waitForFinished(30000));
        // Comparing the output before the exit code shows the tool's own words on a failure, and
        // also catches a remark that leaves the exit code at 0.
        QCOMPARE(QString::fromUtf8(process.readAll()), QString());
        QCOMPARE(process.exitCode(), 0);
    }

    // A regular file where the autostart folder belongs: the folder cannot be made, whoever runs.
    void unwritableFolderFailsWithTheSystemsReason() {
        // The config folder itself is made first, so the file named autostart is the only
        // obstacle.
        QVERIFY(QDir().mkpath(configHome()));
        QVERIFY(writeFile(configHome() + u"/autostart"_qs, "not a folder"));
        XdgAutostartLoginItem item(configHome(), program);
        const auto error = item.registerApp();
        QVERIFY(error.has_value());
        QVERIFY2(error->contains(configHome() + u"/autostart"_qs), qPrintable(*error));
        // The reason depends on the step that fails: making a folder where a file stands gives
        // "File exists", going through the file as if it were a folder gives "Not a directory".
        QVERIFY2(error->contains(u"Not a directory"_qs) || error->contains(u"File exists"_qs),
                 qPrintable(*error));
        QCOMPARE(item.status(), Status::notRegistered);
        QCOMPARE(readFile(configHome() + u"/autostart"_qs), QByteArray("not a folder"));
    }

    // Something other than a regular file where the entry belongs is never opened (a FIFO
    // would block) nor written through (a link would have its target written): registering
    // fails and says why, unregistering leaves it, and a link's target keeps its content.
    void entryOfAnotherKindIsLeftAlone_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("link to our own entry") << u"link"_qs;
        QTest::newRow("dangling link") << u"dangling"_qs;
        QTest::newRow("FIFO") << u"fifo"_qs;
    }
    void entryOfAnotherKindIsLeftAlone() {
        QFETCH(QString, kind);
        QVERIFY(QDir().mkpath(configHome() + u"/autostart"_qs));
        const QString target = m_dir.filePath(u"kept.desktop"_qs);
        // The content has the marker and the right Exec path, so an item that followed the link
        // would take the entry for its own and rewrite it. Only the kind of file holds it back.
        const QByteArray ours = "[Desktop Entry]\nType=Application\nExec=" + program.toUtf8() +
                                "\nHidden=true\nX-Ledeboard=true\n";
        // The target lies beside the config folder, out of reach of init(), so a target from an
        // earlier row is removed here.
        QFile::remove(target);
        if (kind == u"link") {
            QVERIFY(writeFile(target, ours));
            QVERIFY(QFile::link(target, entryPath()));
        } else if (kind == u"dangling") {
            QVERIFY(QFile::link(target, entryPath()));
        } else {
            // The mode lets the owner open the FIFO, so an attempt to read it would wait for a
            // writer instead of being refused.
            QCOMPARE(::mkfifo(QFile::encodeName(entryPath()).constData(), 0600), 0);
        }
        XdgAutostartLoginItem item(configHome(), program);
        QCOMPARE(item.status(), Status::notRegistered);
        const auto error = item.registerApp();
        QVERIFY(error.has_value());
        QVERIFY2(error->contains(u"something other than a file"_qs), qPrintable(*error));
        QCOMPARE(item.unregisterApp(), std::nullopt);
        // exists() follows links and is false for a dangling one, so the link itself is asked
        // about first.
        QVERIFY(QFileInfo(entryPath()).isSymLink() || QFileInfo::exists(entryPath()));
        // In the other two rows no target was made, and none may have appeared: writing through
        // the dangling link would have created it.
        QCOMPARE(readFile(target), kind == u"link" ? ours : QByteArray());
        // Removes the link and not what it points to, which is why the target is removed
        // separately.
        QVERIFY(QFile::remove(entryPath()));
        QFile::remove(target);
    }

    // A folder where the entry belongs can be neither read as an entry nor removed as one.
    void folderInPlaceOfTheEntry() {
        QVERIFY(QDir().mkpath(entryPath()));
        XdgAutostartLoginItem item(configHome(), program);
        QCOMPARE(item.status(), Status::notRegistered);
        QVERIFY(item.registerApp().has_value());
        QCOMPARE(item.unregisterApp(), std::nullopt);
        QVERIFY(QFileInfo(entryPath()).isDir());
    }

    void configHomeFollowsTheBaseDirectoryRules_data() {
        QTest::addColumn<QByteArray>("xdgConfigHome");
        QTest::addColumn<QString>("expected");
        QTest::newRow("absolute") << QByteArray("/srv/conf") << u"/srv/conf"_qs;
        QTest::newRow("relative is ignored") << QByteArray("conf") << u"/home/someone/.config"_qs;
        // An empty value makes the case below unset the variable.
        QTest::newRow("unset") << QByteArray() << u"/home/someone/.config"_qs;
    }
    void configHomeFollowsTheBaseDirectoryRules() {
        QFETCH(QByteArray, xdgConfigHome);
        QFETCH(QString, expected);
        const QByteArray savedHome = qgetenv("HOME");
        const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", "/home/someone");
        if (xdgConfigHome.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", xdgConfigHome);
        // The answer is kept and compared only after the environment is put back. A failing
        // QCOMPARE returns at once and would leave later cases with the changed HOME.
        const QString configHome = XdgAutostartLoginItem::userConfigHome();
        qputenv("HOME", savedHome);
        qputenv("XDG_CONFIG_HOME", savedConfig);
        QCOMPARE(configHome, expected);
    }

    void refusingServiceFailsWithADescription() {
        platform::RefusingLoginItemService service;
        QCOMPARE(service.status(), Status::notFound);
        // No error and an error without text both become an empty string here, so one check
        // rejects either.
        QVERIFY(!service.registerApp().value_or(QString()).isEmpty());
        QVERIFY(!service.unregisterApp().value_or(QString()).isEmpty());
    }

    void systemServiceUsesTheUsersAutostartFolder() {
        auto &service = platform::systemLoginItemService();
        // Counts on XDG_CONFIG_HOME being set to a folder that holds no entry yet.
        QCOMPARE(service.status(), Status::notRegistered);
        QCOMPARE(service.registerApp(), std::nullopt);
        const QString entry =
            qEnvironmentVariable("XDG_CONFIG_HOME") + u"/autostart/ledeboard.desktop"_qs;
        // The system service registers the running program, which here is the test's own
        // executable.
        QCOMPARE(writtenExec(entry),
                 std::optional<QStringList>(QStringList{QCoreApplication::applicationFilePath()}));
        QCOMPARE(service.status(), Status::enabled);
        // Without this, the test program would stay registered in that folder.
        QCOMPARE(service.unregisterApp(), std::nullopt);
        QVERIFY(!QFile::exists(entry));
    }
};

// Runs on a QCoreApplication, so no display is needed, and applicationFilePath() above has the
// application object it depends on.
QTEST_GUILESS_MAIN(TestXdgAutostartLoginItem)
#include "tst_xdg_autostart_login_item.moc"
