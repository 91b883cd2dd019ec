// The `ledeboard` program as people start it: a command runs in it, on Qt Core alone; without a
// command it becomes the tray program, which says itself why it cannot show the tray
// application; a tray program that cannot be found is reported in one line.

#include "BinaryRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using clirun::Finished;
using clirun::runBinary;

namespace {

// The whole of standard error, compared byte for byte with its line end, so any further output
// fails the test.
const QByteArray noDisplay =
    "ledeboard: no display (DISPLAY is not set) to show the tray application on; try "
    "'ledeboard --help' for the command line\n";

} // namespace

class TestLauncher : public QObject {
    Q_OBJECT

private slots:
    void commandsRunWithoutTheTrayProgram_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        // Only the start of the output is compared. The version row includes the line end and so
        // pins its whole line; the empty value of the usage error matches anything, which leaves
        // the exit code 2 as the check.
        QTest::addColumn<QByteArray>("outStart");

        QTest::newRow("version") << QStringList{"--version"} << 0
                                 << QByteArray("ledeboard " LEDEBOARD_VERSION "\n");
        QTest::newRow("help") << QStringList{"--help"} << 0 << QByteArray("Usage: ledeboard");
        QTest::newRow("help of capture")
            << QStringList{"capture", "--help"} << 0 << QByteArray("Usage: ledeboard");
        QTest::newRow("beats of the sample library")
            << QStringList{"--demo", "beats"} << 0 << QByteArray("defense\n");
        QTest::newRow("usage error") << QStringList{"list", "--bogus"} << 2 << QByteArray();
    }
    void commandsRunWithoutTheTrayProgram() {
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        QFETCH(QByteArray, outStart);

        const Finished run = runBinary(arguments);

        QCOMPARE(run.code, code);
        QVERIFY2(run.out.startsWith(outStart), run.out.constData());
        // Both messages about a tray program that cannot be shown or started contain these words,
        // so their absence shows that the command did not go on to it.
        QVERIFY(!run.err.contains("tray application"));
    }

    // What the dynamic loader would load for the program: Qt Core, and nothing for a display.
    void theProgramLoadsNoDisplayLibrary() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With this variable set, the glibc loader lists the libraries it would load, indirect
        // ones included, and exits without running the program, as ldd does.
        environment.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
        const Finished run = runBinary({}, {}, {}, environment);

        QCOMPARE(run.code, 0);
        // Makes sure there is a list at all; on empty output the checks for absent libraries would
        // pass without proving anything.
        QVERIFY2(run.out.contains("libQt6Core.so"), run.out.constData());
        for (const char *library : {"libQt6Gui", "libQt6Widgets", "libQt6Qml", "libQt6Quick",
                                    "libQt6Network", "libQt6DBus", "libX11", "libxcb", "libGL"})
            QVERIFY2(!run.out.contains(library), library);
    }

    void withoutACommandTheTrayProgramAnswers_data() {
        // The rows hold options but no command, and options alone still lead to the tray program.
        QTest::addColumn<QStringList>("arguments");

        QTest::newRow("nothing") << QStringList{};
        QTest::newRow("sample library") << QStringList{"--demo"};
        QTest::newRow("another database") << QStringList{"--database", "/srv/bear.sqlite"};
    }
    void withoutACommandTheTrayProgramAnswers() {
        QFETCH(QStringList, arguments);

        const Finished run = runBinary(arguments);

        QCOMPARE(run.code, 1);
        QVERIFY(run.out.isEmpty());
        QCOMPARE(run.err, noDisplay);
    }

    void aMissingTrayProgramIsReported() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("bin"))));
        // The tray program is expected at libexec/ledeboard/ledeboard-tray beside the bin folder.
        // Copying only the launcher into an otherwise empty folder makes sure it is missing there.
        const QString copy = folder.filePath(QStringLiteral("bin/ledeboard"));
        QVERIFY(QFile::copy(QStringLiteral(LEDEBOARD_BINARY), copy));

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Even without a display the message must name the missing program, because the complaint
        // about the display comes from the tray program, which never starts here.
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        QProcess process;
        process.setProcessEnvironment(environment);
        // "capture" without further arguments needs the tray program too, so it has to fail in the
        // same way as no arguments.
        for (const QStringList &arguments : {QStringList{}, QStringList{"capture"}}) {
            process.start(copy, arguments);
            QVERIFY(process.waitForFinished(60000));
            QCOMPARE(process.exitStatus(), QProcess::NormalExit);
            QCOMPARE(process.exitCode(), 1);
            const QByteArray error = process.readAllStandardError();
            // The message names the resolved path, so the folder is made canonical first; the
            // temporary folder may be reached through a symbolic link.
            QVERIFY2(
                error.startsWith("ledeboard: cannot start the tray application " +
                                 QFile::encodeName(QFileInfo(folder.path()).canonicalFilePath()) +
                                 "/libexec/ledeboard/ledeboard-tray: "),
                error.constData());
            // One line break in all, and that at the end, means exactly one line.
            QVERIFY2(error.endsWith("No such file or directory\n") && error.count('\n') == 1,
                     error.constData());
        }
        // Commands need no tray program.
        process.start(copy, {QStringLiteral("--version")});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(process.readAllStandardOutput(), QByteArray("ledeboard " LEDEBOARD_VERSION "\n"));
    }
};

QTEST_GUILESS_MAIN(TestLauncher)
#include "tst_launcher.moc"
