// The `ledeboard` program and the tray program find each other, in the build folder and where
// the package installs them.

#include "program/ProgramPaths.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTest>

// Checks that the lookup from the front program to the tray program and the one back are inverses,
// row by row from a table of path pairs. The pairs are plain strings, so the installed ones need
// not exist on the machine; only the two programs of the build are looked for on disk.
class TestProgramPaths : public QObject {
    Q_OBJECT

private slots:
    void eachFindsTheOther_data() {
        QTest::addColumn<QString>("front");
        QTest::addColumn<QString>("tray");

        QTest::newRow("build folder")
            << QStringLiteral(LEDEBOARD_BINARY) << QStringLiteral(LEDEBOARD_TRAY_BINARY);
        QTest::newRow("installed") << QStringLiteral("/usr/bin/ledeboard")
                                   << QStringLiteral("/usr/libexec/ledeboard/ledeboard-tray");
        // The unusual prefix, with a blank in it, shows that the folder is worked out from the
        // given path: bin gives way to libexec/ledeboard under the same prefix.
        QTest::newRow("installed elsewhere")
            << QStringLiteral("/opt/Lede board/bin/ledeboard")
            << QStringLiteral("/opt/Lede board/libexec/ledeboard/ledeboard-tray");
    }
    void eachFindsTheOther() {
        QFETCH(QString, front);
        QFETCH(QString, tray);

        QCOMPARE(program::trayProgramFor(front), tray);
        QCOMPARE(program::frontProgramFor(tray), front);
    }

    void aPathThroughOtherFoldersIsMadePlain() {
        // The dots go first, giving /usr/bin/ledeboard; only then does the installed rule apply.
        QCOMPARE(program::trayProgramFor(QStringLiteral("/usr/local/../bin/./ledeboard")),
                 QStringLiteral("/usr/libexec/ledeboard/ledeboard-tray"));
    }

    void theBuiltProgramsAreWhereTheyAreLookedFor() {
        QVERIFY(
            QFileInfo(program::trayProgramFor(QStringLiteral(LEDEBOARD_BINARY))).isExecutable());
        QVERIFY(QFileInfo(program::frontProgramFor(QStringLiteral(LEDEBOARD_TRAY_BINARY)))
                    .isExecutable());
    }

    void theRunningProgramIsThisTest() {
        QCOMPARE(program::runningProgram(), QCoreApplication::applicationFilePath());
    }
};

QTEST_GUILESS_MAIN(TestProgramPaths)
#include "tst_program_paths.moc"
