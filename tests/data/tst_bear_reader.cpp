// The reader against libraries that cannot be trusted: files that are not what they should be,
// hostile schemas, values past the limits, Bear writing during the copy, leftover copies of
// killed processes and the ways of copying a file. After every case no copy is left behind and
// Bear's files are byte for byte what they were.

#include "data/BearDatabase.h"
#include "data/CopyFolder.h"
#include "data/FileCopy.h"
#include "support/BearLibrary.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

using namespace testsupport;
using BearDatabase::TemporaryCopy;
using OptText = std::optional<QString>;
using Setup = std::function<bool(const QString &path)>;

// The data tables below have columns of these types, which QTest::addColumn and QFETCH look up
// through Qt's metatype system. The macro has to stand outside any namespace, so these lines come
// before the anonymous one.
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(BearDatabase::ReadLimits)
Q_DECLARE_METATYPE(filecopy::Methods)
Q_DECLARE_METATYPE(std::optional<filecopy::Method>)

namespace {

const QStringList liveSuffixes{"", "-wal", "-shm"};

// Gives one entry per suffix, in the order of liveSuffixes, so two lists taken before and after a
// read can be compared directly. A file that appears, vanishes or changes its kind shows up as
// well as one whose bytes change.
QList<QByteArray> liveFingerprints(const QString &path) {
    QList<QByteArray> prints;
    for (const QString &suffix : liveSuffixes) {
        const QString file = path + suffix;
        QFileInfo info(file);
        // Only a regular file is fingerprinted: opening a FIFO for reading waits for a writer, and
        // one of the cases puts a FIFO where the -shm belongs.
        prints.append(info.isFile() ? fileFingerprint(file)
                                    : QByteArray(info.exists() ? "other" : "none"));
    }
    return prints;
}

// Note A has to be among the notes: outcomes() fetches its text by that id after a read that
// succeeds.
bool twoStories(BearLibrary &bear) {
    return bear.addNote(note("A", "Vote", "#stories/in-progress", 2)) > 0 &&
           bear.addNote(note("B", "Budget", "#stories/completed", 1)) > 0;
}

// Replaces what the file held, and counts a short write as a failure. Empty bytes leave a file of
// length zero and still give true, since write() then returns 0.
bool writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// The old table is dropped first because SQLite keeps tables and views in one set of names and
// ignores their case, so a new ZSFNOTE or zsfnote would collide with it.
bool withSchema(const QString &path, const QString &sql) {
    BearLibrary bear(path);
    return bear.isValid() && bear.execute("DROP TABLE ZSFNOTE") && bear.execute(sql);
}

// A library written through its own connection, which stays open so that the -wal and -shm
// files stay; the caller keeps it.
std::unique_ptr<BearLibrary> openWalLibrary;

// Runs the reader in a child process as the unprivileged user "nobody" (root reads any file
// whatever its mode) and gives what it printed: the cause of the failure, or the story count.
QByteArray readAsNobody(const QString &library, const QString &copies) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // On Unix QDir::tempPath() follows TMPDIR, so the child makes its copies in a folder that the
    // caller chose and can inspect afterwards.
    env.insert("TMPDIR", copies);
    process.setProcessEnvironment(env);
    const QString self = QCoreApplication::applicationFilePath();
    // Root gives up its user, group and supplementary groups, so that none of them opens the file.
    // An ordinary user needs no such change, as the file's mode binds its owner too.
    if (::geteuid() == 0)
        process.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", self,
                                  "--probe", library});
    else
        process.start(self, {"--probe", library});
    // The text goes back in place of the child's output, so a child that hangs shows up in the
    // caller's comparison. Destroying the QProcess then kills it.
    if (!process.waitForFinished(60000))
        return "did not finish";
    return process.readAllStandardOutput().trimmed();
}

// The child's side of the cases that need another user or another file system. It prints one line,
// such as "2 copies=0", and returns 0 even when the read failed, so a caller can tell a failed
// read from a child that never got this far.
int probe(const char *path) {
    BearDatabase::setDatabasePath(QString::fromLocal8Bit(path));
    const ReadResult<QList<StoryNote>> read = BearDatabase::loadNotes();
    // value_or() evaluates its argument even when there is a failure, so storiesOf() must accept a
    // failed read; outcomes() relies on the same and expects an empty list from it.
    const QString said = failureOf(read).value_or(QString::number(storiesOf(read).size()));
    std::printf("%s copies=%d\n", qPrintable(said), int(temporaryCopyFolders().size()));
    return 0;
}

// Finds out by cloning a small file, since whether FICLONE works depends on the file system under
// the folder. Any step that fails counts as not supported.
bool reflinkSupported(const QString &folder) {
    QFile from(folder + "/reflink-probe-a");
    QFile to(folder + "/reflink-probe-b");
    // The flush matters: QFile buffers what is written, and the clone is made from what the kernel
    // has of the file.
    if (!from.open(QIODevice::WriteOnly) || from.write(QByteArray(4096, 'r')) != 4096 ||
        !from.flush() || !to.open(QIODevice::WriteOnly))
        return false;
    // FICLONE needs a source open for reading, and `from` is open for writing only, hence a second
    // descriptor. If this open fails, the ioctl gets -1 and fails too.
    const int source = ::open(QFile::encodeName(from.fileName()).constData(), O_RDONLY);
    const bool supported = ::ioctl(to.handle(), FICLONE, source) == 0;
    ::close(source);
    from.remove();
    to.remove();
    return supported;
}

// Counts the room a file takes on disk and not its length, so holes are left out. st_blocks is in
// units of 512 bytes whatever the block size of the file system; -1 means that stat failed.
qint64 allocatedBytes(const QString &path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? qint64(info.st_blocks) * 512
                                                                   : -1;
}

} // namespace

// Qt Test calls init() before and cleanup() after each case and each row of a data table, so
// limits, observer and library do not pass from one to the next. The cases share one path and one
// openWalLibrary and cannot run side by side.
class TestBearReader : public QObject {
    Q_OBJECT

    QString m_path;

private slots:
    // cleanup() deletes the folder of this path with all it holds, so it must never lead to a
    // library that somebody uses.
    void initTestCase() { m_path = BearLibrary::defaultPath(); }

    void init() {
        BearDatabase::setDatabasePath(m_path);
        // Limits and observer belong to BearDatabase and not to this object, so they would outlast
        // a case; an empty value puts the default limits back and takes the observer away.
        BearDatabase::setReadLimits({});
        BearDatabase::setCopyObserver({});
        QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
    }

    void cleanup() {
        // The observers set below capture local variables by reference, and those are gone once
        // the case has returned. The observer has to go before anything reads again.
        BearDatabase::setCopyObserver({});
        BearDatabase::setReadLimits({});
        // Closes the connection before the folder with its files is deleted.
        openWalLibrary.reset();
        // Qt Test runs cleanup() after a failed case too, so a copy left behind is reported even
        // when the case stopped halfway.
        QCOMPARE(temporaryCopyFolders(), QStringList());
        QDir(QFileInfo(m_path).absolutePath()).removeRecursively();
    }

    // Each library with what reading it gives: a number of stories, or a failure and its cause.
    void outcomes_data() {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<BearDatabase::ReadLimits>("limits");
        QTest::addColumn<int>("stories");
        QTest::addColumn<QString>("cause");
        const BearDatabase::ReadLimits defaults;

        // The plain case to measure the others by: the library is written, its BearLibrary goes
        // out of scope, and both stories are read.
        QTest::newRow("rollback journal") << Setup([](const QString &path) {
            BearLibrary bear(path);
            return twoStories(bear);
        }) << defaults << 2 << "";
        // The library must stay open: when the last connection closes, SQLite moves the log into
        // the main file and deletes it. The size check makes sure that there is something in the
        // -wal for this row to test.
        QTest::newRow("newest rows only in the -wal") << Setup([](const QString &path) {
            openWalLibrary = std::make_unique<BearLibrary>(path, BearLibrary::Journal::wal);
            return twoStories(*openWalLibrary) && QFileInfo(path + "-wal").size() > 0;
        }) << defaults << 2 << "";
        // The main file alone would give both stories, but the read has to fail: something stands
        // where the log belongs, and it cannot be copied.
        QTest::newRow("-wal is a folder") << Setup([](const QString &path) {
            BearLibrary bear(path);
            return twoStories(bear) && QDir().mkdir(path + "-wal");
        }) << defaults << 0 << "database.sqlite-wal is not a regular file";
        // A plain open for reading would wait for a writer that never comes, so the reader has to
        // find out the kind of the file without blocking on it.
        QTest::newRow("-shm is a FIFO") << Setup([](const QString &path) {
            BearLibrary bear(path);
            return twoStories(bear) &&
                   ::mkfifo(QFile::encodeName(path + "-shm").constData(), 0600) == 0;
        }) << defaults << 0 << "database.sqlite-shm is not a regular file";
        // 5000 letters make no valid log header, so SQLite finds no frames in it and the stories
        // come from the main file. The fingerprints also check that the foreign file is left in
        // place.
        QTest::newRow("foreign -wal is ignored") << Setup([](const QString &path) {
            BearLibrary bear(path);
            return twoStories(bear) && writeFile(path + "-wal", QByteArray(5000, 'w'));
        }) << defaults << 2 << "";
        // The view has the right columns and a row that would pass for a completed story, so
        // column names alone are not enough: the reader must look at what kind of object ZSFNOTE
        // is.
        QTest::newRow("ZSFNOTE is a view") << Setup([](const QString &path) {
            return withSchema(path, "CREATE VIEW ZSFNOTE AS SELECT 'A' AS ZUNIQUEIDENTIFIER, 't' "
                                    "AS ZTITLE, '#stories/completed' AS ZTEXT, 1.0 AS "
                                    "ZMODIFICATIONDATE, 0 AS ZTRASHED, 0 AS ZARCHIVED");
        }) << defaults << 0 << "its notes are not a plain table";
        // This view never runs out of rows, and row n carries n letters of text, so it has to be
        // refused before a row is read. The small letters check that the name is matched without
        // regard to case, as SQLite does.
        QTest::newRow("ZSFNOTE is a recursive view") << Setup([](const QString &path) {
            return withSchema(
                path, "CREATE VIEW zsfnote AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT "
                      "n + 1 FROM r) SELECT 'x' || n AS ZUNIQUEIDENTIFIER, '' AS ZTITLE, "
                      "printf('%.*c', n, 'x') AS ZTEXT, 1.0 AS ZMODIFICATIONDATE, 0 AS "
                      "ZTRASHED, 0 AS ZARCHIVED FROM r");
        }) << defaults << 0 << "its notes are not a plain table";
        QTest::newRow("no notes table") << Setup([](const QString &path) {
            BearLibrary bear(path);
            return bear.execute("DROP TABLE ZSFNOTE");
        }) << defaults << 0 << "it has no notes table";
        // The table lacks one of the columns that the view above supplies, and the expected cause
        // is SQLite's own message.
        QTest::newRow("a column missing") << Setup([](const QString &path) {
            return withSchema(path, "CREATE TABLE ZSFNOTE (ZUNIQUEIDENTIFIER, ZTITLE, ZTEXT, "
                                    "ZMODIFICATIONDATE, ZTRASHED)");
        }) << defaults << 0 << "no such column: ZARCHIVED";
        // SQLite takes a file of length zero for an empty database, so opening it succeeds and the
        // failure is the absent table, unlike the random bytes below.
        QTest::newRow("zero bytes")
            << Setup([](const QString &path) { return writeFile(path, {}); }) << defaults << 0
            << "it has no notes table";
        QTest::newRow("random bytes") << Setup([](const QString &path) {
            QByteArray bytes(16384, '\0');
            // A formula gives the same bytes on each run: 13 for i = 0, then (7919 + 13) % 251 =
            // 151. The file so lacks the text that a SQLite header begins with.
            for (qsizetype i = 0; i < bytes.size(); ++i)
                bytes[i] = char((i * 7919 + 13) % 251);
            return writeFile(path, bytes);
        }) << defaults << 0 << "file is not a database";
        QTest::newRow("truncated") << Setup([](const QString &path) {
            {
                // The inner block ends the BearLibrary before the file is cut, so that no open
                // connection writes to it afterwards.
                BearLibrary bear(path);
                // Sixty texts of 2019 characters make about 120 KB, so the database spreads over
                // many pages and cutting it in half loses some that its header still counts.
                for (int i = 0; i < 60; ++i)
                    bear.addNote(note(QString::number(i), "t",
                                      "#stories/completed " + QString(2000, 'x'), i));
            }
            return QFile::resize(path, QFileInfo(path).size() / 2);
        }) << defaults << 0 << "database disk image is malformed";
        // SQLite accepts values of another type than the column suggests. The rows bring a number
        // as title and as id, text as a date, a blob as text, and in B a final byte FF, which no
        // valid UTF-8 contains. All three must come back as stories: an odd value may neither fail
        // the read nor drop its note.
        QTest::newRow("blob, integer and invalid UTF-8 values") << Setup([](const QString &path) {
            BearLibrary bear(path);
            return bear.execute("INSERT INTO ZSFNOTE (ZUNIQUEIDENTIFIER, ZTITLE, ZTEXT, ZTRASHED, "
                                "ZARCHIVED, ZMODIFICATIONDATE) VALUES ('A', 7, "
                                "CAST(X'2373746F726965732F636F6D706C65746564' AS TEXT), 0, 0, "
                                "'x'), ('B', 'b', "
                                "CAST(X'2373746F726965732F636F6D706C65746564FF' AS TEXT), 0, 0, "
                                "2), (42, X'00', X'2373746F726965732F636F6D706C65746564', 0, "
                                "0, 1)");
        }) << defaults << 3 << "";
        // The text has 19 + 3 * 1048576 = 3145747 characters against a limit of 1 << 20 = 1048576
        // bytes, which the message gives as 1.0 MB. The other two limits keep their defaults.
        QTest::newRow("a note past the value limit") << Setup([](const QString &path) {
            BearLibrary bear(path);
            return bear.addNote(note("A", "t", "#stories/completed " + QString(3 << 20, 'x'), 1)) >
                   0;
        }) << BearDatabase::ReadLimits{defaults.readBudget, 1 << 20, defaults.copyAttempts}
                                                     << 0 << "a note is larger than 1.0 MB";
        QTest::newRow("a read past its time budget")
            << Setup([](const QString &path) {
                   // One transaction around the 3000 inserts spares a commit for each of them. A
                   // budget of 0 milliseconds is used up as soon as the read has begun.
                   BearLibrary bear(path);
                   bear.execute("BEGIN");
                   for (int i = 0; i < 3000; ++i)
                       bear.addNote(note(QString::number(i), "t", "#stories/completed", i));
                   return bear.execute("COMMIT");
               })
            << BearDatabase::ReadLimits{std::chrono::milliseconds(0), defaults.maxValueBytes,
                                        defaults.copyAttempts}
            << 0 << "reading took longer than 0 seconds";
    }
    void outcomes() {
        QFETCH(Setup, setup);
        QFETCH(BearDatabase::ReadLimits, limits);
        QFETCH(int, stories);
        QFETCH(QString, cause);
        QVERIFY(setup(m_path));
        // Set after the setup, so the limits bear on the read under test alone. The fingerprints
        // are also taken only now, when the setup has finished writing.
        BearDatabase::setReadLimits(limits);
        const QList<QByteArray> before = liveFingerprints(m_path);

        const ReadResult<QList<StoryNote>> read = BearDatabase::loadNotes();
        // An empty cause stands for a read that must succeed, and failureOf() then has no value.
        QCOMPARE(failureOf(read), cause.isEmpty() ? OptText() : OptText(cause));
        QCOMPARE(int(storiesOf(read).size()), stories);
        // Fetching one text must succeed and fail in the same cases as reading the list.
        QCOMPARE(BearDatabase::fetchNoteText("A").has_value(), cause.isEmpty());
        QCOMPARE(temporaryCopyFolders(), QStringList());
        QCOMPARE(liveFingerprints(m_path), before);
    }

    // A -wal that the user may not read fails the read: without it the copy would be older than
    // what Bear shows.
    void unreadableWal() {
        QTemporaryDir shared(QDir::tempPath() + "/../shared-XXXXXX");
        QVERIFY(shared.isValid());
        // QTemporaryDir makes a folder that only its owner may enter, while the child may run as
        // another user. Qt's permission flags use one hexadecimal digit each for owner, current
        // user, group and others, so 0x7777 lets all of them read, write and enter.
        QVERIFY(QFile::setPermissions(shared.path(), QFileDevice::Permissions(0x7777)));
        const QString library = shared.path() + "/database.sqlite";
        openWalLibrary = std::make_unique<BearLibrary>(library, BearLibrary::Journal::wal);
        QVERIFY(twoStories(*openWalLibrary));
        // The main file and the -shm stay readable for everyone, so the -wal is the one thing that
        // can stop the read. Permissions change only after the stories are written.
        QVERIFY(QFile::setPermissions(library, QFileDevice::Permissions(0x4444)));
        QVERIFY(QFile::setPermissions(library + "-shm", QFileDevice::Permissions(0x4444)));
        // Nobody may read the -wal now, not even its owner, so the case also works when the tests
        // run as an ordinary user and the child is not switched to another.
        QVERIFY(QFile::setPermissions(library + "-wal", QFileDevice::WriteOwner));
        const QString copies = shared.path() + "/tmp";
        QVERIFY(QDir().mkdir(copies));
        QVERIFY(QFile::setPermissions(copies, QFileDevice::Permissions(0x7777)));
        if (::geteuid() == 0 && QStandardPaths::findExecutable("setpriv").isEmpty())
            QSKIP("setpriv is needed to read as another user");
        const QList<QByteArray> before = liveFingerprints(library);
        QCOMPARE(readAsNobody(library, copies),
                 QByteArray("database.sqlite-wal cannot be read (Permission denied) copies=0"));
        QCOMPARE(liveFingerprints(library), before);
        // The child's "copies=0" is its own account; this looks into the folder itself.
        QCOMPARE(QDir(copies).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // Bear commits and checkpoints while the files are copied: the copy is made again and gives
    // the newer text, never the older one.
    void copiesAgainWhenBearWritesMeanwhile() {
        openWalLibrary = std::make_unique<BearLibrary>(m_path, BearLibrary::Journal::wal);
        QVERIFY(openWalLibrary->addNote(note("A", "Vote", "old #stories/in-progress", 1)) > 0);
        // The first attempt is disturbed by a new text and a checkpoint; during the second the
        // observer only counts, so that copy holds. Two calls therefore mean one repeat and no
        // more.
        int copies = 0;
        BearDatabase::setCopyObserver([&] {
            if (++copies == 1) {
                openWalLibrary->replaceText("A", "new #stories/completed", 2);
                // The checkpoint moves the new text into the main file and cuts the -wal to
                // nothing. An old copy of the main file next to the emptied -wal would open
                // without complaint and lack the new text.
                openWalLibrary->execute("PRAGMA wal_checkpoint(TRUNCATE)");
            }
        });
        QCOMPARE(BearDatabase::fetchNoteText("A"), OptText("new #stories/completed"));
        QCOMPARE(copies, 2);
    }

    // A library that changes during every copy gives no copy at all after the allowed attempts.
    void failsWhenBearNeverStopsWriting() {
        openWalLibrary = std::make_unique<BearLibrary>(m_path, BearLibrary::Journal::wal);
        QVERIFY(openWalLibrary->addNote(note("A", "Vote", "#stories/in-progress", 1)) > 0);
        int copies = 0;
        // Rises by one with each attempt, so the texts run "#stories/completed 10",
        // "#stories/completed 11" and so on, and no write repeats the one before.
        double clock = 10;
        BearDatabase::setCopyObserver([&] {
            ++copies;
            openWalLibrary->replaceText("A", QString("#stories/completed %1").arg(clock), clock);
            clock += 1;
        });
        QCOMPARE(failureOf(BearDatabase::loadNotes()),
                 OptText("Bear kept changing its database while it was copied"));
        // Compared before the next read, which copies again and raises the count. init() has put
        // the default limits back, so a default ReadLimits gives the expected number.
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
        // Growing the file from 9 bytes to 64 GiB writes no data, so all but its start is a hole.
        // As its start is no log header, SQLite finds no frames and both stories still come from
        // the main file.
        const qint64 size = qint64(64) << 30;
        QVERIFY(wal.resize(size));
        wal.close();
        // Stays without a value if the observer is never called or does not find exactly one copy
        // folder, so the check below cannot pass unmeasured.
        std::optional<qint64> copied;
        // The size has to be taken during the read, because the copy folder is gone when
        // loadNotes() returns.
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
            // 200 texts of 20019 characters come to about 4 MB, well above the 1 MiB file system
            // mounted below. They go in as one transaction to spare a commit for each.
            bear.execute("BEGIN");
            for (int i = 0; i < 200; ++i)
                bear.addNote(
                    note(QString::number(i), "t", "#stories/completed " + QString(20000, 'x'), i));
            QVERIFY(bear.execute("COMMIT"));
        }
        const QString small = sandboxHome() + "/small-tmp";
        QVERIFY(QDir().mkpath(small));
        QProcess process;
        // The new mount namespace keeps the tmpfs out of sight of other processes and ends with
        // the child; mapping to root allows the mount without being root. The paths go in as $1 to
        // $3 and not inside the script, so they need no quoting, and exec makes the exit code that
        // of the probe.
        process.start("unshare",
                      {"--mount", "--map-root-user", "sh", "-c",
                       "mount -t tmpfs -o size=1m tmpfs \"$1\" && TMPDIR=\"$1\" exec \"$2\" "
                       "--probe \"$3\"",
                       "sh", small, QCoreApplication::applicationFilePath(), m_path});
        QVERIFY(process.waitForFinished(60000));
        const QByteArray out = process.readAllStandardOutput().trimmed();
        // A failed mount leaves no output and a non-zero exit code, as the probe is then not
        // started. A probe that ran has printed its line, so a failed read does not end up as a
        // skip.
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
        // Gives a name of the form the sweep takes for a copy folder. The prefix alone is not
        // enough, as "ledeboard-notes" below has to show.
        const auto folderName = [] {
            return "ledeboard-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        };
        const QString leftover = temp + "/" + folderName();
        QVERIFY(QDir().mkdir(leftover));
        QVERIFY(writeFile(leftover + "/database.sqlite", "notes"));
        QVERIFY(writeFile(leftover + "/database.sqlite-wal", "log"));

        // This copy is held by the test's own process, so the sweep must also spare what its own
        // program has in use.
        ReadResult<CopyFolder> inUse = CopyFolder::create(temp);
        QVERIFY(std::holds_alternative<CopyFolder>(inUse));
        const QString held = std::get<CopyFolder>(inUse).path();

        const QString heldElsewhere = temp + "/" + folderName();
        QVERIFY(QDir().mkdir(heldElsewhere));
        QProcess holder;
        // flock takes the lock on the folder and then runs the shell, so "held" appears only once
        // the lock is taken. Waiting for that line keeps the sweep from running too early; cat
        // then holds on until its input closes.
        holder.start("flock", {"--exclusive", heldElsewhere, "sh", "-c", "echo held; exec cat"});
        QVERIFY(holder.waitForReadyRead(30000));
        QCOMPARE(holder.readAllStandardOutput(), QByteArray("held\n"));

        const QString otherUser = temp + "/" + folderName();
        QVERIFY(QDir().mkdir(otherUser));
        // Giving a folder away needs privileges. Without them it stays this user's own and is one
        // more leftover, which the checks below allow for.
        const bool chowned = ::chown(QFile::encodeName(otherUser).constData(), 65534, 65534) == 0;

        const QString notACopy = temp + "/ledeboard-notes";
        QVERIFY(QDir().mkdir(notACopy));
        const QString elsewhere = sandboxHome() + "/target";
        QVERIFY(QDir().mkdir(elsewhere));
        QVERIFY(writeFile(elsewhere + "/keep", "keep"));
        // The name fits a copy folder but leads out of the temporary folder. Following it would
        // delete "keep", so the link and its target must both survive.
        const QString link = temp + "/" + folderName();
        QVERIFY(QFile::link(elsewhere, link));

        // With the folder given away only `leftover` goes, hence 1; otherwise `otherUser` goes
        // with it, hence 2.
        QCOMPARE(BearDatabase::sweepLeftoverCopies(), chowned ? 1 : 2);
        QVERIFY(!QFileInfo::exists(leftover));
        QVERIFY(QFileInfo(held).isDir());
        QVERIFY(QFileInfo(heldElsewhere).isDir());
        QCOMPARE(QFileInfo(otherUser).isDir(), chowned);
        QVERIFY(QFileInfo(notACopy).isDir());
        QVERIFY(QFileInfo(elsewhere + "/keep").isFile());
        QVERIFY(QFileInfo(link).isSymLink());

        // End of input ends cat, and the lock goes with the processes that held it. The same
        // folder that was spared before is now a leftover, and the second sweep removes just that
        // one.
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(30000));
        QCOMPARE(BearDatabase::sweepLeftoverCopies(), 1);
        QVERIFY(!QFileInfo::exists(heldElsewhere));
        QVERIFY(QFileInfo(held).isDir());
        std::get<CopyFolder>(inUse).remove();
        QVERIFY(!QFileInfo::exists(held));
        // The result is not checked, since the first sweep has already removed this folder if it
        // could not be given away.
        QDir(otherUser).removeRecursively();
        QVERIFY(QDir(notACopy).removeRecursively());
        QVERIFY(QFile::remove(link));
        QVERIFY(QFileInfo(elsewhere + "/keep").isFile());
    }

    // The copy takes the first way of copying that is allowed and that the two file systems
    // offer, and gives the same bytes with the same holes whichever it is.
    void copyMethodFallback_data() {
        QTest::addColumn<bool>("acrossFileSystems");
        QTest::addColumn<filecopy::Methods>("allowed");
        QTest::addColumn<std::optional<filecopy::Method>>("expected");
        using filecopy::Method;
        using filecopy::Methods;
        // What is expected depends on the file system under the sandbox, so it is tried out first.
        // Where reflink is missing, the first row expects copy_file_range and "reflink only"
        // expects no method at all.
        const bool reflink = reflinkSupported(sandboxTemp());
        const auto firstAfterReflink = reflink ? Method::reflink : Method::copyFileRange;
        QTest::newRow("all, one file system")
            << false << Methods::all() << std::optional(firstAfterReflink);
        QTest::newRow("without reflink") << false << Methods::all().without(Method::reflink)
                                         << std::optional(Method::copyFileRange);
        QTest::newRow("reads and writes only")
            << false << Methods{unsigned(Method::readWrite)} << std::optional(Method::readWrite);
        QTest::newRow("reflink only") << false << Methods{unsigned(Method::reflink)}
                                      << (reflink ? std::optional(Method::reflink) : std::nullopt);
        // The source lies on tmpfs here, so cloning and copy_file_range are expected to drop out
        // and reads and writes remain. The next row allows only copy_file_range and so expects a
        // failure.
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
            shm = std::make_unique<QTemporaryDir>("/dev/shm/ledeboard-test-XXXXXX");
            QVERIFY(shm->isValid());
            sourceFolder = shm->path();
        }
        // Data, a hole of 8 MiB, data again.
        const QString source = sourceFolder + "/source";
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray head(300000, '\0');
        // The pattern repeats after 253 bytes, which shares no factor with 4096, so a block copied
        // to the wrong place does not go unnoticed.
        for (qsizetype i = 0; i < head.size(); ++i)
            head[i] = char(i % 253);
        QVERIFY(file.write(head) == head.size());
        // Seeking past the end and writing there leaves the hole. The length becomes 300000 +
        // 8388608 + 4 = 8688612 bytes, of which some 300 KB are data.
        QVERIFY(file.seek(head.size() + (8 << 20)));
        QVERIFY(file.write("tail") == 4);
        file.close();
        const qint64 size = QFileInfo(source).size();

        const QString target = sandboxTemp() + "/target";
        const int from = ::open(QFile::encodeName(source).constData(), O_RDONLY);
        // O_EXCL demands that no target exists yet, so each row has to remove its own at the end.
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
            // Equal bytes do not prove that the hole was kept, as a hole reads as zeros. With the
            // hole filled the copy would take over 8 MiB; its data alone stays far below 4 MiB.
            QVERIFY2(allocatedBytes(target) < (4 << 20),
                     qPrintable(QString::number(allocatedBytes(target))));
        } else {
            // With no method left, copy() must say why.
            QVERIFY(outcome.error != 0);
        }
        QFile::remove(target);
    }
};

int main(int argc, char **argv) {
    // The cases that need a child start this same program with --probe. It has to be caught before
    // QTest::qExec(), which would take it for an option of its own.
    if (argc == 3 && qstrcmp(argv[1], "--probe") == 0) {
        QCoreApplication app(argc, argv);
        return probe(argv[2]);
    }
    QCoreApplication app(argc, argv);
    TestBearReader test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_bear_reader.moc"
