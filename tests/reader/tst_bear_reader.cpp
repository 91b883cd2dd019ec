// The reader against libraries that cannot be trusted: files that are not what they should be,
// hostile schemas, values past the limits, Bear writing during the copy, leftover copies of
// killed processes and the ways of copying a file. After every case no copy is left behind and
// Bear's files are byte for byte what they were.

#include "reader/BearDatabase.h"
#include "reader/CopyFolder.h"
#include "reader/FileCopy.h"
#include "reader/InterruptCleanup.h"
#include "reader/ReadBudget.h"
#include "support/BearLibrary.h"
#include "support/Files.h"
#include "support/OtherUser.h"
#include "support/TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <sqlite3.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <functional>

using namespace testsupport;
using BearDatabase::TemporaryCopy;
using OptText = std::optional<QString>;
using Setup = std::function<bool(const QString &path)>;

// Builds real SQLite libraries in a sandboxed home, reads them through BearDatabase and compares
// the stories, the exact text of a failure, the copy folders left and the fingerprints of the live
// files. Most tests take their cases from a table; in the largest, each row carries a function
// that builds its library. The reader's path, limits and observers are process-wide, so init() and
// cleanup() reset them around each row, and openWalLibrary keeps a writer's connection alive from
// a row's setup until cleanup(). The same executable also serves as the reader in a child process,
// when a test needs another user, a small file system or a process to stop.
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(BearDatabase::ReadLimits)
Q_DECLARE_METATYPE(filecopy::Methods)
Q_DECLARE_METATYPE(std::optional<filecopy::Method>)

namespace {

// The empty suffix stands for the database file itself. The order fixes the place of each file in
// the list of fingerprints, so two lists compare file by file.
const QStringList liveSuffixes{"", "-wal", "-shm", "-journal"};

// Tells whether a read touched the library. Only regular files are opened, because opening a FIFO
// would block and /dev/zero has no end; those, like folders, become "other". A missing file
// becomes "none", so a -wal or -shm that a read creates beside the library shows up as a
// difference too.
QList<QByteArray> liveFingerprints(const QString &path) {
    QList<QByteArray> prints;
    for (const QString &suffix : liveSuffixes) {
        const QString file = path + suffix;
        QFileInfo info(file);
        prints.append(info.isFile() ? fileFingerprint(file)
                                    : QByteArray(info.exists() ? "other" : "none"));
    }
    return prints;
}

// The limits of a read but its time: however slow the machine, only the rows that test the
// time budget run out of it.
BearDatabase::ReadLimits unlimitedTime() {
    // Default construction keeps the ordinary value limit and number of copy attempts; only the
    // time budget is replaced.
    BearDatabase::ReadLimits limits;
    limits.readBudget = readbudget::unlimited;
    return limits;
}

// Gives the smallest library that reads as two stories. The identifier "A" matters: outcomes() and
// temporaryFolder() fetch the text of that note afterwards.
bool twoStories(BearLibrary &bear) {
    return bear.insertNote(note("A", "Vote", "#stories/in-progress", 2)) > 0 &&
           bear.insertNote(note("B", "Budget", "#stories/completed", 1)) > 0;
}

// Replaces the notes table that a new BearLibrary comes with by whatever the statement creates.
// Any failing step makes the result false, which a row's setup passes on, so a mistake in the SQL
// is not taken for a refusal by the reader.
bool withSchema(const QString &path, const QString &sql) {
    BearLibrary bear(path);
    return bear.isOpen() && bear.execute("DROP TABLE ZSFNOTE") && bear.execute(sql);
}

// A library written through its own connection, which stays open so that the -wal and -shm
// files stay; the caller keeps it.
std::unique_ptr<BearLibrary> openWalLibrary;

// Runs the reader in a child process as the unprivileged user "nobody" (root reads any file
// whatever its mode), with its home and temporary folders in `shared`, and gives what it
// printed: the cause of the failure, or the story count.
QByteArray readAsNobody(const SharedFolder &shared, const QString &library, const QString &copies) {
    QProcess process;
    process.setProcessEnvironment(shared.environmentFor(shared.path(), copies));
    const QString self = QCoreApplication::applicationFilePath();
    // Only root can become another user, and only root needs to: anyone else is already bound by
    // the file modes, so the child runs directly. asNobody() gives a program followed by its
    // arguments, and this executable with its own arguments goes after them.
    if (::geteuid() == 0)
        process.start(asNobody().first(),
                      asNobody().mid(1) + QStringList{self, "--probe", library});
    else
        process.start(self, {"--probe", library});
    // The wait has no limit of its own. The text returned on failure matches no expected output,
    // so the caller's comparison fails and shows it.
    if (!process.waitForFinished(-1))
        return "did not finish";
    return process.readAllStandardOutput().trimmed();
}

// The child's side of --probe. It prints one line, such as "2 copies=0" after a read of two
// stories, or the cause in place of the number. The copies are counted after the read, so the line
// also tells whether the child removed its own. It returns 0 even when the read fails; the parent
// has to judge by the text.
int probe(const char *path) {
    BearDatabase::setDatabasePath(QString::fromLocal8Bit(path));
    const ReadResult<QList<StoryNote>> read = BearDatabase::loadNotes();
    const QString said = failureOf(read).value_or(QString::number(storiesOf(read).size()));
    std::printf("%s copies=%d\n", qPrintable(said), int(temporaryCopyFolders().size()));
    return 0;
}

// A collation that says it has been reached, then takes for ever: a read stuck inside SQLite.
int endlessCollation(void *, int, const void *, int, const void *) {
    std::puts("inside");
    // Standard output is a pipe here and therefore buffered. Without the flush the parent would
    // wait for a line that stays in this process, which never gets to an ordinary exit.
    std::fflush(stdout);
    // pause() returns once a signal handler has returned, so the loop goes back to waiting. SQLite
    // never gets an answer from this function, and only the end of the process ends the read.
    for (;;)
        ::pause();
}

// Reads the template of the library at `path`, whose titles compare with endlessCollation,
// with the handlers of a stopped process installed, as the programs install them.
int slowProbe(const char *path) {
    // Installed before the read begins, so that the handlers are in place by the time there is a
    // copy to remove.
    interruptcleanup::install();
    BearDatabase::setDatabasePath(QString::fromLocal8Bit(path));
    // A collation belongs to one connection, and the reader opens its own, so it has to be
    // registered through the observer. Without it SQLite would refuse the query for an unknown
    // collation instead of getting stuck in it.
    BearDatabase::setConnectionObserver([](sqlite3 *db) {
        sqlite3_create_collation(db, "endless", SQLITE_UTF8, nullptr, endlessCollation);
    });
    BearDatabase::fetchTemplateText();
    // Reached only if the read returns. The parent expects "inside" as the first line, so a query
    // that compared no titles fails the test at once instead of leaving it waiting.
    std::puts("finished");
    return 0;
}

// Finds out by making a real clone, since support depends on the file system that holds the
// folder. The flush matters: QFile buffers what is written, while the ioctl works on the
// descriptors and sees only what has reached the kernel.
bool reflinkSupported(const QString &folder) {
    QFile from(folder + "/reflink-probe-a");
    QFile to(folder + "/reflink-probe-b");
    if (!from.open(QIODevice::WriteOnly) || from.write(QByteArray(4096, 'r')) != 4096 ||
        !from.flush() || !to.open(QIODevice::WriteOnly))
        return false;
    // FICLONE needs a source that is open for reading, and the QFile above is open for writing
    // only, hence a second descriptor on the same file.
    const int source = ::open(QFile::encodeName(from.fileName()).constData(), O_RDONLY);
    const bool supported = ::ioctl(to.handle(), FICLONE, source) == 0;
    ::close(source);
    from.remove();
    to.remove();
    return supported;
}

// Measures the room a file really takes, which is how the tests see whether holes survived a copy.
// st_blocks counts units of 512 bytes whatever the block size of the file system, and holes are
// not in it, unlike in the file's length. The result is -1 if the file cannot be examined.
qint64 allocatedBytes(const QString &path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? qint64(info.st_blocks) * 512
                                                                   : -1;
}

} // namespace

// Qt Test runs initTestCase() once and then init() and cleanup() around each test and each row of
// a table. The functions ending in _data run before init(), so they can use m_path but must not
// count on anything that init() prepares.
class TestBearReader : public QObject {
    Q_OBJECT

    QString m_path;

private slots:
    // Set here and not in init() because outcomes_data() already builds expected causes from it,
    // such as "there is no database at" with this path.
    void initTestCase() { m_path = BearLibrary::defaultPath(); }

    void init() {
        BearDatabase::setDatabasePath(m_path);
        BearDatabase::setReadLimits(unlimitedTime());
        BearDatabase::setCopyObserver({});
        // cleanup() removes this folder with everything in it, so it has to be made again for each
        // row.
        QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
    }

    void cleanup() {
        // The observers set by the tests capture local variables by reference, and those are gone
        // once the test has returned. The observer must be dropped before anything reads again.
        BearDatabase::setCopyObserver({});
        BearDatabase::setReadLimits(unlimitedTime());
        // Closes the writer's connection before its files are deleted below, and leaves no open
        // library for the next row.
        openWalLibrary.reset();
        QCOMPARE(temporaryCopyFolders(), QStringList());
        QDir(QFileInfo(m_path).absolutePath()).removeRecursively();
    }

    // Each library with what reading it gives: a number of stories, or a failure and its cause.
    void outcomes_data() {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<BearDatabase::Access>("access");
        QTest::addColumn<BearDatabase::ReadLimits>("limits");
        QTest::addColumn<int>("stories");
        // Empty means that the read must succeed. Otherwise it is the whole text of the cause,
        // compared exactly, and the number of stories is 0.
        QTest::addColumn<QString>("cause");
        const BearDatabase::ReadLimits untimed = unlimitedTime();
        const auto available = BearDatabase::Access::available;

        QTest::newRow("rollback journal") << Setup([](const QString &path) {
            BearLibrary bear(path);
            return twoStories(bear);
        }) << available << untimed << 2 << "";
        // Closing the last connection to a database in WAL mode moves the log into the database
        // file and deletes the log. Keeping the connection in openWalLibrary prevents that, and
        // the size check proves that there is a log to read.
        QTest::newRow("newest rows only in the -wal") << Setup([](const QString &path) {
            openWalLibrary = std::make_unique<BearLibrary>(path, BearLibrary::Journal::wal);
            return twoStories(*openWalLibrary) && QFileInfo(path + "-wal").size() > 0;
        }) << available << untimed << 2 << "";
        QTest::newRow("-wal is a folder") << Setup([](const QString &path) {
            BearLibrary bear(path);
            return twoStories(bear) && QDir().mkdir(path + "-wal");
        }) << available << untimed << 0 << "database.sqlite-wal is not a regular file";
        // Opening a FIFO for reading waits until somebody opens it for writing, which nobody does
        // here. The kind of file must be known before it is opened in the ordinary way, or the
        // read would hang.
        QTest::newRow("-shm is a FIFO") << Setup([](const QString &path) {
            BearLibrary bear(path);
            return twoStories(bear) &&
                   ::mkfifo(QFile::encodeName(path + "-shm").constData(), 0600) == 0;
        }) << available << untimed << 0 << "database.sqlite-shm is not a regular file";
        // These 5000 bytes do not start with a valid log header, so SQLite finds no transactions
        // in them, and the two stories of the database file remain.
        QTest::newRow("foreign -wal is ignored") << Setup([](const QString &path) {
            BearLibrary bear(path);
            return twoStories(bear) && writeFile(path + "-wal", QByteArray(5000, 'w'));
        }) << available << untimed << 2 << "";
        // The view offers the same column names as a proper notes table, so a query alone would
        // succeed and show one made-up story. Only a look at the schema tells the difference.
        QTest::newRow("ZSFNOTE is a view") << Setup([](const QString &path) {
            return withSchema(path, "CREATE VIEW ZSFNOTE AS SELECT 'A' AS ZUNIQUEIDENTIFIER, 't' "
                                    "AS ZTITLE, '#stories/completed' AS ZTEXT, 1.0 AS "
                                    "ZMODIFICATIONDATE, 0 AS ZTRASHED, 0 AS ZARCHIVED");
        }) << available << untimed << 0 << "its notes are not a plain table";
        // The recursion has no end and each row is longer than the one before. This row has no
        // time budget either, so the refusal must come before any row is asked for. The lower-case
        // name checks that the table is found as SQLite finds it, whatever the case of its
        // letters.
        QTest::newRow("ZSFNOTE is a recursive view") << Setup([](const QString &path) {
            return withSchema(
                path, "CREATE VIEW zsfnote AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT "
                      "n + 1 FROM r) SELECT 'x' || n AS ZUNIQUEIDENTIFIER, '' AS ZTITLE, "
                      "printf('%.*c', n, 'x') AS ZTEXT, 1.0 AS ZMODIFICATIONDATE, 0 AS "
                      "ZTRASHED, 0 AS ZARCHIVED FROM r");
        }) << available << untimed << 0 << "its notes are not a plain table";
        const QString computed = "its notes table has computed columns, which Bear's has not";
        // A generated column without STORED is computed whenever it is read, so reading ZTEXT
        // would run an expression that the library's schema supplies.
        QTest::newRow("ZTEXT is a generated column") << Setup([](const QString &path) {
            BearLibrary bear(path);
            return bear.execute("DROP TABLE ZSFNOTE") &&
                   bear.execute(
                       "CREATE TABLE ZSFNOTE (Z_PK INTEGER PRIMARY KEY, "
                       "ZUNIQUEIDENTIFIER, ZTITLE, ZRAW, ZTEXT AS (ZRAW || upper(ZTITLE)), "
                       "ZMODIFICATIONDATE, ZTRASHED, ZARCHIVED)") &&
                   bear.execute("INSERT INTO ZSFNOTE (ZUNIQUEIDENTIFIER, ZRAW, ZTRASHED, "
                                "ZARCHIVED) VALUES ('A', '#stories/completed', 0, 0)");
        }) << available << untimed << 0 << computed;
        // ZEXTRA is not among the columns of an ordinary read and its value would be stored, yet
        // the table is refused: one computed column of either kind is enough.
        QTest::newRow("a stored generated column") << Setup([](const QString &path) {
            return withSchema(path, "CREATE TABLE ZSFNOTE (ZUNIQUEIDENTIFIER, ZTITLE, ZTEXT, "
                                    "ZMODIFICATIONDATE, ZTRASHED, ZARCHIVED, ZEXTRA AS (ZTEXT "
                                    "|| ZTITLE) STORED)");
        }) << available << untimed << 0 << computed;
        QTest::newRow("no notes table") << Setup([](const QString &path) {
            BearLibrary bear(path);
            return bear.execute("DROP TABLE ZSFNOTE");
        }) << available << untimed << 0 << "it has no notes table";
        // The cause is SQLite's own message, passed on unchanged. Only ZARCHIVED is left out of
        // the table, so the message has one possible column to name.
        QTest::newRow("a column missing") << Setup([](const QString &path) {
            return withSchema(path, "CREATE TABLE ZSFNOTE (ZUNIQUEIDENTIFIER, ZTITLE, ZTEXT, "
                                    "ZMODIFICATIONDATE, ZTRASHED)");
        }) << available << untimed << 0 << "no such column: ZARCHIVED";
        // To SQLite an empty file is a valid database without tables, so the failure is the
        // missing notes table and not a damaged file.
        QTest::newRow("zero bytes")
            << Setup([](const QString &path) { return writeFile(path, {}); }) << available
            << untimed << 0 << "it has no notes table";
        QTest::newRow("random bytes") << Setup([](const QString &path) {
            QByteArray bytes(16384, '\0');
            // Random only in looks: the bytes start 13, 151, 38 on every run, so a failure can be
            // repeated. They do not form the header of a database file.
            for (qsizetype i = 0; i < bytes.size(); ++i)
                bytes[i] = char((i * 7919 + 13) % 251);
            return writeFile(path, bytes);
        }) << available << untimed << 0
                                      << "file is not a database";
        QTest::newRow("truncated") << Setup([](const QString &path) {
            {
                BearLibrary bear(path);
                for (int i = 0; i < 60; ++i)
                    bear.insertNote(note(QString::number(i), "t",
                                         "#stories/completed " + QString(2000, 'x'), i));
            }
            // The 60 notes come to more than 120,000 bytes. The first half keeps the file header,
            // so SQLite still recognises a database, but pages that it refers to are gone. The
            // inner block ends first, so that the library is no longer in use when it is cut.
            return QFile::resize(path, QFileInfo(path).size() / 2);
        }) << available << untimed << 0
                                   << "database disk image is malformed";
        // SQLite does not hold a column to its declared type, so a library may contain a number as
        // title or identifier, a blob as text or a word as date. All three notes must still count
        // as stories, including the one whose text ends in the byte FF, which is not valid in
        // UTF-8.
        QTest::newRow("blob, integer and invalid UTF-8 values") << Setup([](const QString &path) {
            BearLibrary bear(path);
            return bear.execute("INSERT INTO ZSFNOTE (ZUNIQUEIDENTIFIER, ZTITLE, ZTEXT, ZTRASHED, "
                                "ZARCHIVED, ZMODIFICATIONDATE) VALUES ('A', 7, "
                                "CAST(X'2373746F726965732F636F6D706C65746564' AS TEXT), 0, 0, "
                                "'x'), ('B', 'b', "
                                "CAST(X'2373746F726965732F636F6D706C65746564FF' AS TEXT), 0, 0, "
                                "2), (42, X'00', X'2373746F726965732F636F6D706C65746564', 0, "
                                "0, 1)");
        }) << available << untimed << 3 << "";
        // The text has 3 << 20 = 3,145,728 characters after its tag, against a limit of 1 << 20 =
        // 1,048,576 bytes, which the cause gives as 1.0 MB. The other two limits are carried over,
        // so nothing else can stop this read.
        QTest::newRow("a note past the value limit")
            << Setup([](const QString &path) {
                   BearLibrary bear(path);
                   return bear.insertNote(
                              note("A", "t", "#stories/completed " + QString(3 << 20, 'x'), 1)) > 0;
               })
            << available
            << BearDatabase::ReadLimits{untimed.readBudget, 1 << 20, untimed.copyAttempts} << 0
            << "a note is larger than 1.0 MB";
        // A budget of zero is used up from the start, so the result does not depend on the speed
        // of the machine. The limits are applied after the setup, so they do not affect the
        // writing of the 3000 notes.
        QTest::newRow("a read past its time budget")
            << Setup([](const QString &path) {
                   BearLibrary bear(path);
                   // One transaction for all the notes, as a commit for each of the 3000 would
                   // make the setup far slower.
                   bear.execute("BEGIN");
                   for (int i = 0; i < 3000; ++i)
                       bear.insertNote(note(QString::number(i), "t", "#stories/completed", i));
                   return bear.execute("COMMIT");
               })
            << available
            << BearDatabase::ReadLimits{std::chrono::milliseconds(0), untimed.maxValueBytes,
                                        untimed.copyAttempts}
            << 0 << "reading took longer than 0 seconds";

        const QString noLibrary = "there is no database at " + m_path;
        QTest::newRow("no library")
            << Setup([](const QString &) { return true; }) << BearDatabase::Access::notInstalled
            << untimed << 0 << noLibrary;
        // The link exists but its target does not. That counts as no library at all, with the same
        // cause as in the row before.
        QTest::newRow("a dangling link in place of the library")
            << Setup([](const QString &path) { return QFile::link(path + ".gone", path); })
            << BearDatabase::Access::notInstalled << untimed << 0 << noLibrary;
        // Two links that point at each other can never be resolved. Unlike a dangling link this is
        // reported as available, and it is the read that names the loop.
        QTest::newRow("a loop of links in place of the library")
            << Setup([](const QString &path) {
                   return QFile::link(path + ".loop", path) && QFile::link(path, path + ".loop");
               })
            << BearDatabase::Access::available << untimed << 0
            << m_path + " is a loop of symbolic links";
        const QString notADatabase = m_path + " is not a Bear database file";
        QTest::newRow("the library is a FIFO") << Setup([](const QString &path) {
            return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
        }) << available << untimed << 0 << notADatabase;
        QTest::newRow("the library is a folder")
            << Setup([](const QString &path) { return QDir().mkdir(path); }) << available << untimed
            << 0 << notADatabase;
        // The link leads to a device that reports no length and can be read for ever, so copying
        // until the end of the file would not finish.
        QTest::newRow("the library links to /dev/zero")
            << Setup([](const QString &path) { return QFile::link("/dev/zero", path); })
            << available << untimed << 0 << notADatabase;
        QTest::newRow("-wal is a FIFO") << Setup([](const QString &path) {
            BearLibrary bear(path);
            return twoStories(bear) &&
                   ::mkfifo(QFile::encodeName(path + "-wal").constData(), 0600) == 0;
        }) << available << untimed << 0 << "database.sqlite-wal is not a regular file";
        QTest::newRow("-wal links to /dev/zero") << Setup([](const QString &path) {
            BearLibrary bear(path);
            return twoStories(bear) && QFile::link("/dev/zero", path + "-wal");
        }) << available << untimed << 0 << "database.sqlite-wal is not a regular file";
        QTest::newRow("-shm is a folder") << Setup([](const QString &path) {
            BearLibrary bear(path);
            return twoStories(bear) && QDir().mkdir(path + "-shm");
        }) << available << untimed << 0 << "database.sqlite-shm is not a regular file";
        QTest::newRow("-shm links to /dev/zero") << Setup([](const QString &path) {
            BearLibrary bear(path);
            return twoStories(bear) && QFile::link("/dev/zero", path + "-shm");
        }) << available << untimed << 0 << "database.sqlite-shm is not a regular file";
        // The -shm file is only an index of the log and can be rebuilt from it, so the rows must
        // still be found. Its fingerprint is "none" before the read, and outcomes() would notice
        // if the read put a new one beside the library.
        QTest::newRow("-shm missing, rows only in the -wal") << Setup([](const QString &path) {
            openWalLibrary = std::make_unique<BearLibrary>(path, BearLibrary::Journal::wal);
            return twoStories(*openWalLibrary) && QFile::remove(path + "-shm") &&
                   QFileInfo(path + "-wal").size() > 0;
        }) << available << untimed << 2 << "";
        QTest::newRow("garbage -wal behind a log header") << Setup([](const QString &path) {
            BearLibrary bear(path);
            // These first bytes make the file look like a log, while the 40,000 computed ones
            // after them do not fit the checksums that SQLite verifies. It therefore takes nothing
            // from the log and shows the two stories of the database.
            QByteArray bytes = QByteArray::fromHex("377f0682002de21800001000");
            for (int i = 0; i < 40000; ++i)
                bytes.append(char((i * 7919 + 7) % 256));
            return twoStories(bear) && writeFile(path + "-wal", bytes);
        }) << available << untimed << 2 << "";
        // A log holds no mark of the database it belongs to: SQLite replays a whole log of
        // another library, and shows that library's notes, as Bear would.
        QTest::newRow("-wal of another library") << Setup([](const QString &path) {
            {
                BearLibrary bear(path, BearLibrary::Journal::wal);
                if (!twoStories(bear))
                    return false;
            }
            // This connection stays open until the log has been copied, because closing it would
            // move the rows into the other database and delete its log. Three stories are
            // expected, A, C and D of the other library, and not the two of the first.
            BearLibrary other(path + ".other", BearLibrary::Journal::wal);
            return other.insertNote(note("A", "Other", "#stories/not-started", 5)) > 0 &&
                   other.insertNote(note("C", "Council", "#stories/in-progress", 6)) > 0 &&
                   other.insertNote(note("D", "Docks", "#stories/completed", 7)) > 0 &&
                   QFile::copy(path + ".other-wal", path + "-wal");
        }) << available << untimed << 3 << "";
        QTest::newRow("-wal cut inside its last commit") << Setup([](const QString &path) {
            openWalLibrary = std::make_unique<BearLibrary>(path, BearLibrary::Journal::wal);
            if (!twoStories(*openWalLibrary) ||
                openWalLibrary->insertNote(note("C", "Council", "#stories/in-progress", 3)) <= 0)
                return false;
            // Each insert is a commit of its own. Losing the last 100 bytes spoils the final
            // frame, the one that marks the third commit as complete, so SQLite drops the whole of
            // it: A and B are left, and C is gone.
            return QFile::resize(path + "-wal", QFileInfo(path + "-wal").size() - 100);
        }) << available << untimed << 2 << "";
        // The note has 50 << 20 = 52,428,800 filler characters, and the default value limit
        // applies here, so that limit must leave room for it. SQLite makes the text itself with
        // printf, which repeats one character.
        QTest::newRow("a 50 MB note") << Setup([](const QString &path) {
            BearLibrary bear(path);
            return bear.execute(
                       "INSERT INTO ZSFNOTE (ZUNIQUEIDENTIFIER, ZTITLE, ZTEXT, ZTRASHED, "
                       "ZARCHIVED, ZMODIFICATIONDATE) VALUES ('A', 'Long', "
                       "'#stories/completed ' || printf('%.*c', 50 << 20, 'x'), 0, 0, 1)") &&
                   QFileInfo(path).size() > (50 << 20);
        }) << available << untimed << 1
                                      << "";
        // Every n that divides by 4 gives a plain note, 25,000 of the 100,000, which leaves 75,000
        // stories. Note 1 is a story and gets the identifier "A", because outcomes() fetches that
        // note afterwards.
        QTest::newRow("100,000 notes, three in four of them stories")
            << Setup([](const QString &path) {
                   BearLibrary bear(path);
                   return bear.execute(
                              "INSERT INTO ZSFNOTE (Z_ENT, Z_OPT, ZARCHIVED, ZTRASHED, "
                              "ZMODIFICATIONDATE, ZTEXT, ZTITLE, ZUNIQUEIDENTIFIER) WITH RECURSIVE "
                              "c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 100000) "
                              "SELECT 5, 1, 0, 0, n, CASE WHEN n % 4 = 0 THEN 'plain note ' || n "
                              "ELSE 'Story ' || n || ' #stories/in-progress #beats/city' END, "
                              "'Note ' || n, CASE n WHEN 1 THEN 'A' ELSE printf('N%06d', n) END "
                              "FROM c") &&
                          bear.rowCount() == 100000;
               })
            << available << untimed << 75000 << "";
    }
    void outcomes() {
        QFETCH(Setup, setup);
        QFETCH(BearDatabase::Access, access);
        QFETCH(BearDatabase::ReadLimits, limits);
        QFETCH(int, stories);
        QFETCH(QString, cause);
        QVERIFY(setup(m_path));
        BearDatabase::setReadLimits(limits);
        // Taken after the setup, so that the comparison at the end covers what the reader did and
        // nothing else.
        const QList<QByteArray> before = liveFingerprints(m_path);

        // Access is checked apart from the read, because the two may differ: most broken libraries
        // are available and fail only when they are read.
        QCOMPARE(BearDatabase::checkAccess(), access);
        const ReadResult<QList<StoryNote>> read = BearDatabase::loadNotes();
        QCOMPARE(failureOf(read), cause.isEmpty() ? OptText() : OptText(cause));
        QCOMPARE(int(storiesOf(read).size()), stories);
        // The text of one note goes through a copy of its own. It must be found exactly when the
        // list could be read, which is why each row that succeeds needs a note "A".
        QCOMPARE(BearDatabase::fetchNoteText("A").has_value(), cause.isEmpty());
        QCOMPARE(temporaryCopyFolders(), QStringList());
        QCOMPARE(liveFingerprints(m_path), before);
    }

    // Bear in the middle of a transaction whose pages no longer fit its cache: in the rollback
    // modes they are in the database file itself. A read never shows them: it rolls the copied
    // journal back into its copy, or, with no journal to do so, waits for the writer and then
    // fails with the cause. In WAL mode they stay in the log, which a read ignores.
    void aWriterMidTransaction_data() {
        QTest::addColumn<QString>("journalMode");
        QTest::addColumn<QString>("cause");
        const QString writing = "Bear was writing to its database; try again";
        // Delete, truncate and persist differ in what becomes of the journal when a transaction
        // ends. While one is open the old pages lie on disk in all three, so the copy can be
        // rolled back.
        QTest::newRow("delete") << "delete"
                                << "";
        QTest::newRow("truncate") << "truncate"
                                  << "";
        QTest::newRow("persist") << "persist"
                                 << "";
        QTest::newRow("wal") << "wal"
                             << "";
        // "memory" keeps the old pages inside the writer's process and "off" keeps none, so no
        // file tells a reader how to undo the pages that are already in the database.
        QTest::newRow("memory") << "memory" << writing;
        QTest::newRow("off") << "off" << writing;
    }
    void aWriterMidTransaction() {
        QFETCH(QString, journalMode);
        QFETCH(QString, cause);
        // Each text is 3,031 characters long, so the 40 notes come to over 120,000 bytes. That is
        // far more than the four pages of cache that held_writer allows itself, which forces its
        // rewritten pages out to the files.
        const QString committed = "Committed #stories/in-progress\n" + QString(3000, 'c');
        {
            BearLibrary bear(m_path);
            QVERIFY(bear.execute("BEGIN"));
            for (int i = 0; i < 40; ++i)
                QVERIFY(bear.insertNote(note(QString("N%1").arg(i), "Story", committed, i)) > 0);
            QVERIFY(bear.execute("COMMIT"));
        }
        QProcess writer;
        writer.start(HELD_WRITER, {m_path, journalMode});
        QVERIFY(writer.waitForStarted());
        // Waits in slices of a second so that each turn looks again at three things: a complete
        // line, a writer that has ended and the limit of two minutes. If no line came, the
        // comparison below fails on an empty one.
        const QDeadlineTimer patience(120000);
        while (!writer.canReadLine() && writer.state() == QProcess::Running &&
               !patience.hasExpired())
            writer.waitForReadyRead(1000);
        QCOMPARE(writer.readLine().trimmed(), QByteArray("held"));
        // Proves that there is a journal with something in it to roll back. Without this the three
        // rollback rows could pass with nothing left for the reader to undo.
        if (journalMode != "wal" && journalMode != "memory" && journalMode != "off")
            QVERIFY(QFileInfo(m_path + "-journal").size() > 0);

        // Both reads take place while the writer still holds its transaction, but their results
        // are compared only after it has ended. A failed comparison leaves the function at once,
        // and the writer would otherwise be left waiting.
        const ReadResult<QList<StoryNote>> read = BearDatabase::loadNotes();
        const ReadResult<OptText> text = BearDatabase::readNoteText("N7");

        // The end of its input is what held_writer waits for: it rolls back and exits with 0 if
        // that worked.
        writer.closeWriteChannel();
        QVERIFY(writer.waitForFinished(120000));
        QCOMPARE(writer.exitCode(), 0);
        QCOMPARE(failureOf(read), cause.isEmpty() ? OptText() : OptText(cause));
        QCOMPARE(failureOf(text), cause.isEmpty() ? OptText() : OptText(cause));
        if (cause.isEmpty()) {
            QCOMPARE(storiesOf(read).size(), 40);
            // The writer's own text carries the completed tag, so one rewritten note among the 40
            // would show here as a wrong status.
            for (const StoryNote &story : storiesOf(read))
                QCOMPARE(story.status, Status::inProgress);
            QCOMPARE(std::get<OptText>(text), OptText(committed));
        }
    }

    // A -wal that the user may not read fails the read: without it the copy would be older than
    // what Bear shows.
    void unreadableWal() {
        const SharedFolder shared;
        QVERIFY(shared.isValid());
        // These permissions are hexadecimal, one digit each for owner, current user, group and
        // others, with 4 to read, 2 to write and 1 to enter or run. 0x7777 therefore opens the
        // folder to everybody.
        QVERIFY(QFile::setPermissions(shared.path(), QFileDevice::Permissions(0x7777)));
        const QString library = shared.path() + "/database.sqlite";
        openWalLibrary = std::make_unique<BearLibrary>(library, BearLibrary::Journal::wal);
        QVERIFY(twoStories(*openWalLibrary));
        QVERIFY(QFile::setPermissions(library, QFileDevice::Permissions(0x4444)));
        QVERIFY(QFile::setPermissions(library + "-shm", QFileDevice::Permissions(0x4444)));
        // Not even the owner may read the log, so the test also works without root. The database,
        // the -shm and the folder for copies are open to the child, which leaves the log as the
        // one thing that can stop it.
        QVERIFY(QFile::setPermissions(library + "-wal", QFileDevice::WriteOwner));
        const QString copies = shared.path() + "/tmp";
        QVERIFY(QDir().mkdir(copies));
        QVERIFY(QFile::setPermissions(copies, QFileDevice::Permissions(0x7777)));
        if (::geteuid() == 0 && !canRunAsAnotherUser())
            QSKIP("setpriv is needed to read as another user");
        const QList<QByteArray> before = liveFingerprints(library);
        // The expected line is the whole output of the probe: the cause with the system's reason,
        // then the number of copy folders the child still sees.
        QCOMPARE(readAsNobody(shared, library, copies),
                 QByteArray("database.sqlite-wal cannot be read (Permission denied) copies=0"));
        QCOMPARE(liveFingerprints(library), before);
        QCOMPARE(QDir(copies).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // A temporary folder that is missing is made; one that cannot be made fails the read with
    // its cause. Bear's files stay as they were.
    void temporaryFolder_data() {
        QTest::addColumn<QString>("blocker");
        QTest::addColumn<QString>("below");
        QTest::addColumn<bool>("made");
        // Nothing exists at the blocked path here, so the parent folder and "tmp" inside it both
        // have to be made. The other rows put something in the way, either at the folder's own
        // place or at its parent's.
        QTest::newRow("missing") << ""
                                 << "/tmp" << true;
        QTest::newRow("a file in its place") << "file"
                                             << "" << false;
        QTest::newRow("a FIFO in its place") << "fifo"
                                             << "" << false;
        QTest::newRow("a file in place of its parent") << "file"
                                                       << "/tmp" << false;
    }
    void temporaryFolder() {
        QFETCH(QString, blocker);
        QFETCH(QString, below);
        QFETCH(bool, made);
        {
            BearLibrary bear(m_path);
            QVERIFY(twoStories(bear));
        }
        const QString blocked = sandboxHome() + "/blocked";
        if (blocker == "fifo")
            QVERIFY(::mkfifo(QFile::encodeName(blocked).constData(), 0600) == 0);
        else if (blocker == "file")
            QVERIFY(writeFile(blocked, "not a folder"));
        const QString temporary = blocked + below;
        const QList<QByteArray> before = liveFingerprints(m_path);
        // TMPDIR belongs to the whole process. It is put back straight after the two reads and
        // before the first check, because a failed check leaves the function and later tests would
        // then read with the wrong folder.
        const QByteArray saved = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temporary));
        const ReadResult<QList<StoryNote>> read = BearDatabase::loadNotes();
        const OptText text = BearDatabase::fetchNoteText("A");
        qputenv("TMPDIR", saved);
        // Listed before the blocked path is removed, as the list would otherwise be empty in any
        // case. What stands there need not be a folder, and then the list is empty as well.
        const QStringList left = QDir(temporary).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        QVERIFY(blocker.isEmpty() ? QDir(blocked).removeRecursively() : QFile::remove(blocked));
        QCOMPARE(liveFingerprints(m_path), before);
        QCOMPARE(left, QStringList());
        QCOMPARE(failureOf(read),
                 made ? OptText()
                      : OptText("the temporary folder " + temporary + " cannot be created"));
        QCOMPARE(storiesOf(read).size(), made ? 2 : 0);
        QCOMPARE(text.has_value(), made);
    }

    // A temporary folder the user may not write to fails the read with its cause.
    void readOnlyTemporaryFolder() {
        const SharedFolder shared;
        QVERIFY(shared.isValid());
        QVERIFY(QFile::setPermissions(shared.path(), QFileDevice::Permissions(0x7777)));
        const QString library = shared.path() + "/database.sqlite";
        {
            BearLibrary bear(library);
            QVERIFY(twoStories(bear));
        }
        QVERIFY(QFile::setPermissions(library, QFileDevice::Permissions(0x4444)));
        const QString copies = shared.path() + "/tmp";
        QVERIFY(QDir().mkdir(copies));
        // 0x5555 lets everybody list and enter the folder but not write to it. The owner is
        // included, so the test holds without root too.
        QVERIFY(QFile::setPermissions(copies, QFileDevice::Permissions(0x5555)));
        if (::geteuid() == 0 && !canRunAsAnotherUser())
            QSKIP("setpriv is needed to read as another user");
        const QList<QByteArray> before = liveFingerprints(library);
        QCOMPARE(readAsNobody(shared, library, copies), "no private folder can be made in " +
                                                            QFile::encodeName(copies) +
                                                            " (Permission denied) copies=0");
        QCOMPARE(liveFingerprints(library), before);
        QCOMPARE(QDir(copies).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // Bear commits and checkpoints while the files are copied: the copy is made again and gives
    // the newer text, never the older one.
    void copiesAgainWhenBearWritesMeanwhile() {
        openWalLibrary = std::make_unique<BearLibrary>(m_path, BearLibrary::Journal::wal);
        QVERIFY(openWalLibrary->insertNote(note("A", "Vote", "old #stories/in-progress", 1)) > 0);
        int copies = 0;
        BearDatabase::setCopyObserver([&] {
            // Only the first copy is disturbed. The checkpoint moves the new text into the
            // database file and cuts the log to nothing, so an earlier copy of the database joined
            // with the later, empty log would show the old text. The second copy finds the files
            // at rest, which makes two copies in all.
            if (++copies == 1) {
                openWalLibrary->replaceText("A", "new #stories/completed", 2);
                openWalLibrary->execute("PRAGMA wal_checkpoint(TRUNCATE)");
            }
        });
        QCOMPARE(BearDatabase::fetchNoteText("A"), OptText("new #stories/completed"));
        QCOMPARE(copies, 2);
    }

    // A library that changes during every copy gives no copy at all after the allowed attempts.
    void failsWhenBearNeverStopsWriting() {
        openWalLibrary = std::make_unique<BearLibrary>(m_path, BearLibrary::Journal::wal);
        QVERIFY(openWalLibrary->insertNote(note("A", "Vote", "#stories/in-progress", 1)) > 0);
        int copies = 0;
        // Goes up by one with each copy and is part of the text, so no replacement writes what is
        // already there and the files really change during each attempt.
        double clock = 10;
        BearDatabase::setCopyObserver([&] {
            ++copies;
            openWalLibrary->replaceText("A", QString("#stories/completed %1").arg(clock), clock);
            clock += 1;
        });
        QCOMPARE(failureOf(BearDatabase::loadNotes()),
                 OptText("Bear kept changing its database while it was copied"));
        // Counted before the fetch below, which makes a round of attempts of its own through the
        // same observer and would raise the number.
        QCOMPARE(copies, BearDatabase::ReadLimits().copyAttempts);
        QCOMPARE(BearDatabase::fetchNoteText("A"), OptText());
        QCOMPARE(temporaryCopyFolders(), QStringList());
    }

    // A sparse file is copied as sparse: its holes take no room in the copy and do not count
    // against the free space of the temporary folder.
    void sparseWalIsCopiedWithItsHoles() {
        {
            BearLibrary bear(m_path);
            QVERIFY(twoStories(bear));
        }
        QFile wal(m_path + "-wal");
        QVERIFY(wal.open(QIODevice::WriteOnly));
        QVERIFY(wal.write("not a log") == 9);
        // 64 GiB, far beyond what the nine written bytes take up. The cast comes before the shift
        // because 64 << 30 does not fit in an int. resize() then lengthens the file without
        // writing, which leaves a hole.
        const qint64 size = qint64(64) << 30;
        QVERIFY(wal.resize(size));
        wal.close();
        std::optional<qint64> copied;
        // The copy exists only during the read, so it has to be measured from inside the observer.
        // The optional stays empty if no single copy folder was seen, and the check below then
        // fails instead of passing on a value that was never measured.
        BearDatabase::setCopyObserver([&] {
            const QStringList folders = temporaryCopyFolders();
            if (folders.size() == 1)
                copied = allocatedBytes(sandboxTemp() + "/" + folders[0] + "/database.sqlite-wal");
        });
        QCOMPARE(storiesOf(BearDatabase::loadNotes()).size(), 2);
        QVERIFY(copied);
        QVERIFY2(*copied < (1 << 20), qPrintable(QString::number(*copied)));
    }

    // A copy that would not fit in the temporary folder is not begun.
    void refusesACopyLargerThanTheFreeSpace() {
        if (QStandardPaths::findExecutable("unshare").isEmpty())
            QSKIP("unshare is needed for a small file system of this test's own");
        {
            BearLibrary bear(m_path);
            bear.execute("BEGIN");
            // 200 notes of a little over 20,000 characters make about 4 MB, which cannot fit into
            // the file system of 1 MB mounted below.
            for (int i = 0; i < 200; ++i)
                bear.insertNote(
                    note(QString::number(i), "t", "#stories/completed " + QString(20000, 'x'), i));
            QVERIFY(bear.execute("COMMIT"));
        }
        const QString small = sandboxHome() + "/small-tmp";
        QVERIFY(QDir().mkpath(small));
        QProcess process;
        // The child gets its own user and mount namespaces, where it counts as root and may mount,
        // and the mount goes away with it. The folder, the program and the library are passed to
        // the shell as $1, $2 and $3, so blanks in the paths do no harm.
        process.start("unshare",
                      {"--mount", "--map-root-user", "sh", "-c",
                       "mount -t tmpfs -o size=1m tmpfs \"$1\" && TMPDIR=\"$1\" exec \"$2\" "
                       "--probe \"$3\"",
                       "sh", small, QCoreApplication::applicationFilePath(), m_path});
        QVERIFY(process.waitForFinished(60000));
        const QByteArray out = process.readAllStandardOutput().trimmed();
        // The probe prints a line and exits with 0 even when its read fails. An error code without
        // any output therefore means that unshare or mount did not work here, which is no result
        // of the reader.
        if (process.exitCode() != 0 && out.isEmpty())
            QSKIP("no file system can be mounted here: " + process.readAllStandardError());
        QVERIFY2(out.startsWith("not enough free space for a copy in " + QFile::encodeName(small)),
                 out.constData());
        QVERIFY(out.endsWith(" copies=0"));
    }

    // Leftovers of killed readers go; folders in use, other users' folders and anything that
    // is not a copy folder stay.
    void sweepRemovesOnlyUnheldCopiesOfThisUser() {
        const QString temp = sandboxTemp();
        // The prefix followed by a UUID in capitals is the form of name the sweep looks for.
        // "ledeboard-notes" further down has the prefix but no UUID and has to stay.
        const auto folderName = [] {
            return "ledeboard-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        };
        const QString leftover = temp + "/" + folderName();
        QVERIFY(QDir().mkdir(leftover));
        QVERIFY(writeFile(leftover + "/database.sqlite", "notes"));
        QVERIFY(writeFile(leftover + "/database.sqlite-wal", "log"));
        // A folder planted under a copy folder's name goes whole; its links are not followed.
        const QString planted = temp + "/" + folderName();
        QVERIFY(QDir().mkpath(planted + "/nested/deeper"));
        QVERIFY(writeFile(planted + "/nested/deeper/file", "planted"));
        QVERIFY(writeFile(planted + "/file", "planted"));

        ReadResult<CopyFolder> inUse = CopyFolder::create(temp);
        QVERIFY(std::holds_alternative<CopyFolder>(inUse));
        const QString held = std::get<CopyFolder>(inUse).path();

        const QString heldElsewhere = temp + "/" + folderName();
        QVERIFY(QDir().mkdir(heldElsewhere));
        QProcess holder;
        // flock holds the lock on the folder for as long as its command runs. The echo reports
        // that the lock is taken, and cat then waits for the end of its input, so closing that
        // input releases the lock.
        holder.start("flock", {"--exclusive", heldElsewhere, "sh", "-c", "echo held; exec cat"});
        QVERIFY(holder.waitForReadyRead(30000));
        QCOMPARE(holder.readAllStandardOutput(), QByteArray("held\n"));

        const QString otherUser = temp + "/" + folderName();
        QVERIFY(QDir().mkdir(otherUser));
        // Only a privileged process can give a folder away. Where this fails the folder still
        // belongs to this user and is one more leftover, so the checks below depend on the result.
        const bool chowned = ::chown(QFile::encodeName(otherUser).constData(), 65534, 65534) == 0;

        const QString notACopy = temp + "/ledeboard-notes";
        QVERIFY(QDir().mkdir(notACopy));
        const QString elsewhere = sandboxHome() + "/target";
        QVERIFY(QDir().mkdir(elsewhere));
        QVERIFY(writeFile(elsewhere + "/keep", "keep"));
        // A link with the name of a copy folder. Neither the link nor the folder that it leads to
        // may be removed.
        const QString link = temp + "/" + folderName();
        QVERIFY(QFile::link(elsewhere, link));
        QVERIFY(QFile::link(elsewhere, planted + "/nested/out"));
        QVERIFY(QFile::link(elsewhere + "/keep", planted + "/keep"));

        // The leftover and the planted folder go, which makes two. If the folder could not be
        // given to another user it goes as well, which makes three.
        QCOMPARE(BearDatabase::sweepLeftoverCopies(), chowned ? 2 : 3);
        QVERIFY(!QFileInfo::exists(leftover));
        QVERIFY(!QFileInfo::exists(planted));
        QVERIFY(QFileInfo(held).isDir());
        QVERIFY(QFileInfo(heldElsewhere).isDir());
        QCOMPARE(QFileInfo(otherUser).isDir(), chowned);
        QVERIFY(QFileInfo(notACopy).isDir());
        QVERIFY(QFileInfo(elsewhere + "/keep").isFile());
        QVERIFY(QFileInfo(link).isSymLink());

        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(30000));
        // The lock ended with its holder, so the same folder that was passed over before is now a
        // leftover, and the only one.
        QCOMPARE(BearDatabase::sweepLeftoverCopies(), 1);
        QVERIFY(!QFileInfo::exists(heldElsewhere));
        QVERIFY(QFileInfo(held).isDir());
        // The folder held by this process is given up by hand, as cleanup() expects no copy folder
        // to be left.
        std::get<CopyFolder>(inUse).remove();
        QVERIFY(!QFileInfo::exists(held));
        QDir(otherUser).removeRecursively();
        QVERIFY(QDir(notACopy).removeRecursively());
        QVERIFY(QFile::remove(link));
        QVERIFY(QFileInfo(elsewhere + "/keep").isFile());
    }

    // Told to stop while SQLite is inside a slow function of a read, the process still
    // removes its copy before it ends.
    void stoppedInsideASlowQuery_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void stoppedInsideASlowQuery() {
        QFETCH(int, signal);
        {
            BearLibrary bear(m_path);
            QVERIFY(bear.insertNote(note("A", "Story Slug", "# Slug\n#stories/in-progress", 1)) >
                    0);
            // Lets the stored text of the schema be edited directly, which gives the title column
            // the collation without touching the note. The reader meets it when it opens the
            // library, and its search by title then calls the function that does not return.
            QVERIFY(bear.execute("PRAGMA writable_schema = ON"));
            QVERIFY(bear.execute("UPDATE sqlite_master SET sql = replace(sql, 'ZTITLE VARCHAR', "
                                 "'ZTITLE VARCHAR COLLATE endless') WHERE name = 'ZSFNOTE'"));
        }
        QProcess reader;
        reader.start(QCoreApplication::applicationFilePath(), {"--slow-probe", m_path});
        QVERIFY(reader.waitForStarted());
        const QDeadlineTimer patience(120000);
        while (!reader.canReadLine() && reader.state() == QProcess::Running &&
               !patience.hasExpired())
            reader.waitForReadyRead(1000);
        QCOMPARE(reader.readLine().trimmed(), QByteArray("inside"));
        // The copy must exist at this moment, or its absence after the signal would prove nothing.
        QCOMPARE(temporaryCopyFolders().size(), 1);
        QCOMPARE(::kill(pid_t(reader.processId()), signal), 0);
        QVERIFY(reader.waitForFinished(120000));
        // QProcess reports a process that died of a signal as a crash, with the signal's number as
        // exit code. The reader must therefore remove its copy and then still die of the same
        // signal, not exit in the ordinary way.
        QCOMPARE(reader.exitStatus(), QProcess::CrashExit);
        QCOMPARE(reader.exitCode(), signal);
        QCOMPARE(temporaryCopyFolders(), QStringList());
    }

    // The copy takes the first way of copying that is allowed and that the two file systems
    // offer, and gives the same bytes with the same holes whichever it is.
    void copyMethodFallback_data() {
        QTest::addColumn<bool>("acrossFileSystems");
        QTest::addColumn<filecopy::Methods>("allowed");
        QTest::addColumn<std::optional<filecopy::Method>>("expected");
        using filecopy::Method;
        using filecopy::Methods;
        // Whether clones work depends on the machine, so the expected method is worked out from a
        // trial in the folder that the copies go to.
        const bool reflink = reflinkSupported(sandboxTemp());
        const auto firstAfterReflink = reflink ? Method::reflink : Method::copyFileRange;
        QTest::newRow("all, one file system")
            << false << Methods::all() << std::optional(firstAfterReflink);
        QTest::newRow("without reflink") << false << Methods::all().without(Method::reflink)
                                         << std::optional(Method::copyFileRange);
        QTest::newRow("reads and writes only")
            << false << Methods{unsigned(Method::readWrite)} << std::optional(Method::readWrite);
        // With a single method allowed there is nothing to fall back on: where clones are not
        // supported, no method is expected and the copy has to fail.
        QTest::newRow("reflink only") << false << Methods{unsigned(Method::reflink)}
                                      << (reflink ? std::optional(Method::reflink) : std::nullopt);
        QTest::newRow("all, from tmpfs to another file system")
            << true << Methods::all() << std::optional(Method::readWrite);
        QTest::newRow("copy_file_range only, across file systems")
            << true << Methods{unsigned(Method::copyFileRange)} << std::optional<Method>();
    }
    void copyMethodFallback() {
        QFETCH(bool, acrossFileSystems);
        QFETCH(filecopy::Methods, allowed);
        QFETCH(std::optional<filecopy::Method>, expected);
        std::unique_ptr<QTemporaryDir> shm;
        QString sourceFolder = sandboxTemp();
        if (acrossFileSystems) {
            // The folder lasts until the end of the test and is then removed by its owner. It is
            // made only for the rows that need a source on another file system.
            shm = std::make_unique<QTemporaryDir>("/dev/shm/ledeboard-test-XXXXXX");
            QVERIFY(shm->isValid());
            sourceFolder = shm->path();
        }
        // Data, a hole of 8 MiB, data again.
        const QString source = sourceFolder + "/source";
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray head(300000, '\0');
        // The pattern repeats every 253 bytes, which does not divide the usual block sizes, so a
        // block that is swapped or shifted gives different bytes.
        for (qsizetype i = 0; i < head.size(); ++i)
            head[i] = char(i % 253);
        QVERIFY(file.write(head) == head.size());
        // Writing after a seek past the end leaves the skipped part as a hole. The file becomes
        // 300,000 + 8,388,608 + 4 = 8,688,612 bytes long, most of which takes no room.
        QVERIFY(file.seek(head.size() + (8 << 20)));
        QVERIFY(file.write("tail") == 4);
        file.close();
        const qint64 size = QFileInfo(source).size();

        const QString target = sandboxTemp() + "/target";
        const int from = ::open(QFile::encodeName(source).constData(), O_RDONLY);
        // O_EXCL makes the open fail if the target already exists, so each row copies into a new
        // file. The removal at the end of the test makes room for the next row.
        const int to =
            ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        QVERIFY(from >= 0 && to >= 0);
        const filecopy::Outcome outcome = filecopy::copy(from, to, size, allowed);
        ::close(from);
        ::close(to);
        QCOMPARE(outcome.method, expected);
        if (expected) {
            QFile copy(target);
            QVERIFY(copy.open(QIODevice::ReadOnly));
            QFile original(source);
            QVERIFY(original.open(QIODevice::ReadOnly));
            QCOMPARE(copy.size(), size);
            QVERIFY(copy.readAll() == original.readAll());
            // The data alone takes about 300 kB, while a filled hole would add 8 MiB. The limit of
            // 4 MiB lies between the two and leaves room for file systems with large blocks.
            QVERIFY2(allocatedBytes(target) < (4 << 20),
                     qPrintable(QString::number(allocatedBytes(target))));
        } else {
            // When no allowed method works, the outcome must carry an error number, so that a
            // caller can give a reason.
            QVERIFY(outcome.error != 0);
        }
        QFile::remove(target);
    }
};

// The two probe modes are handled before Qt Test sees the arguments, as it would not know these
// options. The count of three is checked first, so argv[1] and argv[2] exist when they are used.
int main(int argc, char **argv) {
    if (argc == 3 && qstrcmp(argv[1], "--probe") == 0) {
        QCoreApplication app(argc, argv);
        return probe(argv[2]);
    }
    if (argc == 3 && qstrcmp(argv[1], "--slow-probe") == 0) {
        QCoreApplication app(argc, argv);
        return slowProbe(argv[2]);
    }
    QCoreApplication app(argc, argv);
    TestBearReader test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_bear_reader.moc"
