// The command line on the sample library (--demo): a request the damaged library cannot take is
// a failure, not a success.

#include "BinaryRun.h"
#include "support/Files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTest>

#include <sqlite3.h>

namespace {

using clirun::Finished;
using clirun::runBinary;
using testsupport::writeFile;

// The sample library's place, as the binary finds it under this test's HOME.
QString libraryFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Ledeboard/Ledeboard/demo");
}

QString libraryPath() {
    return libraryFolder() + QStringLiteral("/database.sqlite");
}

// An SQLite database without Bear's tables.
bool writeForeignDatabase(const QString &path) {
    sqlite3 *db = nullptr;
    // SQLite creates the file lazily, so opening alone would leave no real database. The CREATE
    // TABLE is what writes a valid header and schema to the disk.
    const bool made =
        sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK &&
        sqlite3_exec(db, "CREATE TABLE other(x);", nullptr, nullptr, nullptr) == SQLITE_OK;
    // Runs after a failure too: sqlite3_open usually hands back a handle even when it fails, and
    // closing a null one does nothing.
    sqlite3_close(db);
    return made;
}

} // namespace

class TestDemoCliProcess : public QObject {
    Q_OBJECT

private slots:
    // Runs before each data row, so that no row meets the database, file or folder the row before
    // left at the same path. The parent folder is made again because the damaged files are written
    // straight into it.
    void init() {
        QDir(libraryFolder()).removeRecursively();
        QVERIFY(QDir().mkpath(libraryFolder()));
    }

    void newOnTheSampleLibrary_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("succeeds");
        // An empty damage matches none of the branches in the test, so the binary finds an empty
        // folder and has to make the library itself.
        QTest::newRow("made fresh") << QString() << true;
        QTest::newRow("garbage in place of the database") << u"garbage"_qs << false;
        QTest::newRow("an empty file") << u"empty"_qs << false;
        QTest::newRow("a database without Bear's tables") << u"foreign"_qs << false;
        QTest::newRow("a folder in place of the database") << u"folder"_qs << false;
    }
    void newOnTheSampleLibrary() {
        QFETCH(QString, damage);
        QFETCH(bool, succeeds);
        if (damage == u"garbage")
            QVERIFY(writeFile(libraryPath(), QByteArray(4096, 'x')));
        else if (damage == u"empty")
            QVERIFY(writeFile(libraryPath(), QByteArray()));
        else if (damage == u"foreign")
            QVERIFY(writeForeignDatabase(libraryPath()));
        else if (damage == u"folder")
            QVERIFY(QDir().mkpath(libraryPath()));

        const Finished run = runBinary({u"new"_qs, u"--demo"_qs, u"Budget vote"_qs});
        if (succeeds) {
            QCOMPARE(run.code, 0);
            QVERIFY2(run.err.isEmpty(), run.err.constData());
            // A second process reads the library, so the note must have reached the disk and not
            // only been reported as made.
            const Finished listed =
                runBinary({u"list"_qs, u"--demo"_qs, u"--query"_qs, u"Budget vote"_qs});
            QCOMPARE(listed.code, 0);
            QVERIFY2(listed.out.contains("Budget vote\n"), listed.out.constData());
        } else {
            // The exact code and the message's prefix tell a reported failure from a crash or a
            // silent exit.
            QCOMPARE(run.code, 1);
            QVERIFY2(run.err.startsWith("ledeboard: "), run.err.constData());
        }
    }
};

QTEST_GUILESS_MAIN(TestDemoCliProcess)
#include "tst_demo_cli_process.moc"
