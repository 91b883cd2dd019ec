/*
 * Tests the reader of a Bear note library against real SQLite files: what it returns, what it
 * leaves untouched on disk and which SQL it runs to get there. A hook registered in initTestCase
 * records the connections opened after it in a shared list, which tests clear once their fixture
 * is written and inspect once the reader has run. Statements recorded that way are run again on a
 * second library with fixed rows, to see what they select. After a test, cleanup removes the
 * library's folder, so the next one starts without a library. The same program also serves as a
 * child process that probes one library as another user.
 */
#include "reader/BearDatabase.h"
#include "search/StorySearch.h"
#include "support/BearLibrary.h"
#include "support/OtherUser.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <sqlite3.h>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

using namespace testsupport;
using BearDatabase::Access;
using OptText = std::optional<QString>;

namespace {

// What SQLite saw: every connection opened in this process, the statements it ran and how it
// was closed.
struct Connection {
    // The path SQLite itself reports for the main database, so it shows which file was really
    // opened, whatever path the reader claims to use.
    QString file;
    bool readOnly = false;
    QStringList statements;
    // Those of the statements that could change the database.
    QStringList writingStatements;
    // Both flags are taken at the moment of closing: whether a prepared statement was still not
    // finalized, and whether the folder of the file still existed.
    bool closedWithStatementsLeft = false;
    bool folderPresentAtClose = false;
};
// In order of opening, which lets a test tell the reads apart by position. Clearing it while a
// recorded connection is open would leave that connection's stored position pointing past the end,
// so tests close their own library before they clear.
QList<Connection> connections;
// Maps an open handle to its position in the list. A position is kept rather than a pointer
// because appending to the list can move its elements.
QHash<sqlite3 *, qsizetype> openConnections;

// SQLite calls this when a statement starts to run and when a connection is about to close. It
// files the event under the connection it belongs to.
int traceEvent(unsigned type, void *, void *p, void *) {
    // What p points to depends on the event: the connection itself on a close, otherwise the
    // statement, from which the connection has to be looked up.
    auto *db = static_cast<sqlite3 *>(
        type == SQLITE_TRACE_CLOSE ? p : sqlite3_db_handle(static_cast<sqlite3_stmt *>(p)));
    // The lookup below would give position 0 for an unknown handle and blame the wrong connection,
    // so such handles are left out.
    if (!openConnections.contains(db))
        return 0;
    Connection &connection = connections[openConnections.value(db)];
    if (type == SQLITE_TRACE_STMT) {
        auto *statement = static_cast<sqlite3_stmt *>(p);
        // This is the SQL as prepared, with its placeholders and not the bound values, so the
        // bench can run it again with other bindings.
        const QString sql = QString::fromUtf8(sqlite3_sql(statement));
        connection.statements.append(sql);
        // Setting mmap_size changes the connection and not the database, so it does not count as
        // writing even where SQLite does not report the statement as read-only.
        if (!sql.startsWith(u"PRAGMA mmap_size") && !sqlite3_stmt_readonly(statement))
            connection.writingStatements.append(sql);
    } else if (type == SQLITE_TRACE_CLOSE) {
        // The event comes before the connection is torn down, so it can still be asked for its
        // first remaining statement. A null result means all of them were finalized.
        connection.closedWithStatementsLeft = sqlite3_next_stmt(db, nullptr) != nullptr;
        // Looked up now rather than after the test, because only this moment shows whether the
        // copy outlived its connection.
        connection.folderPresentAtClose = QFileInfo(connection.file).dir().exists();
        // A later connection may be given the same address, and must not be taken for this one.
        openConnections.remove(db);
    }
    return 0;
}

// Has the form of an SQLite extension's entry point, which SQLite calls while it opens a
// connection. Any result but SQLITE_OK would make that opening fail.
int recordConnection(sqlite3 *db, const char **, const struct sqlite3_api_routines *) {
    Connection connection;
    connection.file = QString::fromUtf8(sqlite3_db_filename(db, "main"));
    // The answer is 1 for read-only, 0 for writable and -1 for an unknown database name, so
    // comparing with 1 keeps -1 from passing as read-only.
    connection.readOnly = sqlite3_db_readonly(db, "main") == 1;
    // The size before the append is the position the new entry gets: with two entries recorded, 2
    // is stored and the append then fills position 2. Swapping the two lines would store a
    // position one too high.
    openConnections.insert(db, connections.size());
    connections.append(connection);
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT | SQLITE_TRACE_CLOSE, traceEvent, nullptr);
    return SQLITE_OK;
}

// Run as another user: reports what the reader makes of the library at argv[2].
int probe(const char *path) {
    // The child starts with the default path, so the library has to be named before the first
    // read.
    BearDatabase::setDatabasePath(QString::fromLocal8Bit(path));
    const Access access = BearDatabase::checkAccess();
    const auto notes = storiesOf(BearDatabase::loadNotes());
    const bool text = BearDatabase::fetchNoteText(QStringLiteral("A")).has_value();
    // unreadableForTheUser compares this line word for word, so the two must change together. The
    // exit code stays 0 whatever was found; the findings are only in the text.
    std::printf("access=%d notes=%d text=%d copies=%d\n", int(access), int(notes.size()), text,
                int(temporaryCopyFolders().size()));
    return 0;
}

// A library of our own that the statements a read ran are run on again, to see what they do:
// live notes, a trashed and an archived one, one without an identifier, and three notes titled
// "Story Slug" of different dates, the newest of them trashed.
class StatementBench {
public:
    // Has a folder of its own, apart from the library under test, so both can exist at once. Each
    // row that a read of the stories must leave out breaks just one condition, so a statement that
    // lacks that condition gives exactly that row too much.
    StatementBench() : m_library(sandboxHome() + QStringLiteral("/bench/database.sqlite")) {
        m_library.insertNote(note("L1", "Vote", "#stories/in-progress", 10));
        m_library.insertNote(note("L2", "Shopping", "milk", 20));
        BearNoteRow trashed = note("T1", "Gone", "#stories/completed", 30);
        trashed.trashed = 1;
        m_library.insertNote(trashed);
        BearNoteRow archived = note("A1", "Old", "#stories/completed", 40);
        archived.archived = 1;
        m_library.insertNote(archived);
        // Without a value the identifier is stored as NULL, not as an empty text.
        BearNoteRow noId = note("X1", "No id", "#stories/completed", 50);
        noId.id.reset();
        m_library.insertNote(noId);
        // The dates 1, 5 and 9 tell mistakes apart: a statement that ignores the trash would pick
        // "trashed template", and one that sorts the wrong way would pick "older template".
        m_library.insertNote(note("S1", "Story Slug", "older template", 1));
        m_library.insertNote(note("S2", "Story Slug", "newer template", 5));
        BearNoteRow trashedTemplate = note("S3", "Story Slug", "trashed template", 9);
        trashedTemplate.trashed = 1;
        m_library.insertNote(trashedTemplate);
    }
    // The library is closed before its folder goes, and the whole folder is removed so that no
    // side file of SQLite stays behind for the next bench.
    ~StatementBench() {
        m_library.close();
        QDir(QFileInfo(m_library.path()).absolutePath()).removeRecursively();
    }
    // A copy would remove the same folder a second time, while the other one may still be using
    // it.
    StatementBench(const StatementBench &) = delete;
    StatementBench &operator=(const StatementBench &) = delete;

    // The rows `sql` gives here, sorted; a single "failed" row when it does not run.
    QList<QVariantList> run(const QString &sql, const QVariantList &bindings = {}) {
        // The "failed" row keeps a statement that does not run apart from one that runs and finds
        // nothing, which gives an empty list.
        QList<QVariantList> rows =
            m_library.rows(sql, bindings).value_or(QList<QVariantList>{{QStringLiteral("failed")}});
        // Sorting by the first column makes the result comparable whatever order the statement
        // gives. It also means that the bench does not check a statement's own ordering of rows.
        std::sort(rows.begin(), rows.end(), [](const QVariantList &a, const QVariantList &b) {
            return a.value(0).toString() < b.value(0).toString();
        });
        return rows;
    }

    // The most of a file SQLite maps: where a copy of any size is mapped whole.
    qlonglong mostMapped() {
        // Asks for the largest 64-bit value; SQLite lowers it to its own limit and answers with
        // the size now in force. Should there be no such answer, the chain of value(0) ends in 0
        // rather than in a crash.
        return run(QStringLiteral("PRAGMA mmap_size = 9223372036854775807;"))
            .value(0)
            .value(0)
            .toLongLong();
    }

private:
    BearLibrary m_library;
};

// The rows a read of the stories gives on the bench: the live notes with an identifier, each
// with its identifier, title, text and date.
const QList<QVariantList> benchStoryRows{{"L1", "Vote", "#stories/in-progress", 10.0},
                                         {"L2", "Shopping", "milk", 20.0},
                                         {"S1", "Story Slug", "older template", 1.0},
                                         {"S2", "Story Slug", "newer template", 5.0}};

// How many bytes of a copy a read that keeps the texts maps: only its start.
constexpr qlonglong mappedStartBytes = qlonglong(32) << 20;

// Hidden files are listed too, so that a stray dot file in a copy would show, and the names are
// sorted so that the list can be compared directly.
QStringList folderEntries(const QString &mainFile) {
    return QFileInfo(mainFile).dir().entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

// Qt Test runs init and cleanup round each test, and for a data-driven test round each of its
// rows, so rows do not share a library. m_path is set once, in initTestCase.
class TestBearDatabase : public QObject {
    Q_OBJECT

    QString m_path;

private slots:
    void initTestCase() {
        // Has to come before the first connection, since it only affects those opened later. The
        // cast is needed because SQLite takes the entry point as a function without parameters,
        // though it calls it with three.
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(recordConnection));
        // The default path: HOME followed directly by Bear's container path.
        QCOMPARE(BearDatabase::databasePath(),
                 QDir::homePath() +
                     "/Library/Group Containers/9K33E3U3T4.net.shinyfrog.bear/Application "
                     "Data/database.sqlite");
        // The fixtures are written where the reader looks by default, so most tests need not name
        // a path.
        QCOMPARE(BearDatabase::databasePath(), BearLibrary::defaultPath());
        m_path = BearLibrary::defaultPath();
    }

    // The path is set again each time because explicitPath points the reader elsewhere.
    void init() {
        BearDatabase::setDatabasePath(m_path);
        connections.clear();
    }

    // Whatever a test did, no copy of the library may be left behind.
    void cleanup() {
        QCOMPARE(temporaryCopyFolders(), QStringList());
        // Removing the folder rather than the file also takes away -wal and -shm, which would
        // otherwise stand beside the next test's new database.
        QDir(QFileInfo(m_path).absolutePath()).removeRecursively();
    }

    void missingLibrary() {
        QCOMPARE(BearDatabase::checkAccess(), Access::notInstalled);
        // Only loadNotes says why it failed; the two fetches below have no more to give than an
        // empty optional.
        QCOMPARE(failureOf(BearDatabase::loadNotes()),
                 OptText("there is no database at " + m_path));
        QCOMPARE(BearDatabase::fetchNoteText("A"), OptText());
        QCOMPARE(BearDatabase::fetchTemplateText(), OptText());
        QVERIFY(std::holds_alternative<ReadFailure>(BearDatabase::makeTemporaryCopy()));
        // A missing file is noticed before SQLite is involved, so no connection is opened.
        QVERIFY(connections.isEmpty());
    }

    // Something that is not a file stands at the database path: there is something to read, and
    // the read names it. Opening a FIFO for reading would wait for a writer; the reader must
    // answer at once all the same.
    void unreadableFileKind_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("directory") << "directory";
        QTest::newRow("fifo") << "fifo";
    }
    void unreadableFileKind() {
        QFETCH(QString, kind);
        // Only the parent folder is made here, because the last part of the path has to be the
        // directory or the FIFO itself.
        QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
        if (kind == "directory")
            QVERIFY(QDir().mkdir(m_path));
        else
            QCOMPARE(::mkfifo(QFile::encodeName(m_path).constData(), 0644), 0);
        // Access is about whether something stands at the path, not about its kind, so both rows
        // count as available and the fault shows only when reading.
        QCOMPARE(BearDatabase::checkAccess(), Access::available);
        QCOMPARE(failureOf(BearDatabase::loadNotes()),
                 OptText(m_path + " is not a Bear database file"));
        QCOMPARE(BearDatabase::fetchNoteText("A"), OptText());
        QCOMPARE(BearDatabase::fetchTemplateText(), OptText());
        // The kind of file is found out before SQLite is asked to open anything.
        QVERIFY(connections.isEmpty());
    }

    // A regular file whose permissions deny the reader. Root ignores permission bits, so the
    // reader then runs in a child process as the unprivileged user "nobody".
    void unreadableForTheUser() {
        const SharedFolder shared;
        QVERIFY(shared.isValid());
        // The hexadecimal digits stand for owner, current user, group and others, so 0x7777 lets
        // everybody read, write and enter. The child may run as a user who owns nothing here.
        QVERIFY(QFile::setPermissions(shared.path(), QFileDevice::Permissions(0x7777)));
        const QString library = shared.path() + "/database.sqlite";
        {
            // The block closes the library before its permissions are taken away below.
            BearLibrary bear(library);
            QVERIFY(bear.isOpen());
            bear.insertNote(note("A", "Vote", "#stories/completed", 1));
        }
        // Leaves only the owner's right to write, so the file is there but even its owner may not
        // read it. That makes the test work without root as well.
        QVERIFY(QFile::setPermissions(library, QFileDevice::WriteOwner));
        // The child gets a folder of its own for temporary files, so whatever is found in it at
        // the end was left by the child.
        const QString copies = shared.path() + "/tmp";
        QVERIFY(QDir().mkdir(copies));
        QVERIFY(QFile::setPermissions(copies, QFileDevice::Permissions(0x7777)));

        QProcess process;
        process.setProcessEnvironment(shared.environmentFor(shared.path(), copies));
        // The child is this same program; main sees --probe and calls probe instead of running the
        // tests.
        const QString self = QCoreApplication::applicationFilePath();
        if (::geteuid() == 0) {
            if (!canRunAsAnotherUser())
                QSKIP("setpriv is needed to read as another user");
            // The first entry of asNobody() is the program to start and the others are its
            // arguments, followed by the command to run as that user.
            process.start(asNobody().first(),
                          asNobody().mid(1) + QStringList{self, "--probe", library});
        } else {
            process.start(self, {"--probe", library});
        }
        // With -1 there is no time limit, so a slow machine cannot make the test fail here.
        QVERIFY(process.waitForFinished(-1));
        QCOMPARE(process.exitCode(), 0);
        // The access number is the value of the enumerator, so reordering Access would change this
        // line. The zeros say that nothing was read and that no copy was left.
        QCOMPARE(process.readAllStandardOutput().trimmed(),
                 QByteArray("access=2 notes=0 text=0 copies=0"));
        QCOMPARE(QDir(copies).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // Eight notes go in and three come out. The other five each have one reason to be left out: no
    // status tag, trashed, archived, no identifier, or a NULL text.
    void readsStoriesAndSkipsTheRest() {
        BearLibrary bear;
        QVERIFY(bear.isOpen());
        bear.insertNote(note("A", "Vote", "# Vote\n#stories/in-progress\n#beats/europe", 30.5));
        bear.insertNote(note("plain", "Shopping", "milk", 40));
        BearNoteRow trashed = note("T", "Gone", "#stories/completed", 50);
        trashed.trashed = 1;
        bear.insertNote(trashed);
        BearNoteRow archived = note("R", "Old", "#stories/completed", 60);
        archived.archived = 1;
        bear.insertNote(archived);
        BearNoteRow noId = note("x", "No id", "#stories/completed", 70);
        noId.id.reset();
        bear.insertNote(noId);
        BearNoteRow noText = note("N", "No text", "", 80);
        noText.text.reset();
        bear.insertNote(noText);
        // Lacks both title and date, yet is a story: the title is then taken from the heading,
        // "Budget", and the date becomes 0.
        BearNoteRow noTitleNoDate = note("B", "", "#stories/not-started\n## Budget", 0);
        noTitleNoDate.title.reset();
        noTitleNoDate.modified.reset();
        bear.insertNote(noTitleNoDate);
        // A beat tag with nothing after the slash gives no beat at all, not an empty one.
        bear.insertNote(note("C", QStringLiteral("Caf\u00e9"), "#stories/completed #beats/", 20));
        bear.close();
        // Drops what the fixture did, so that the count below is of the reader's connections only.
        connections.clear();

        // Taken before the read and compared after it, to show that the library's own file did not
        // change.
        const QByteArray before = fileFingerprint(m_path);
        QCOMPARE(BearDatabase::checkAccess(), Access::available);
        const QList<StoryNote> notes = storiesOf(BearDatabase::loadNotes());
        QCOMPARE(fileFingerprint(m_path), before);

        // The stories come in the order A, B, C and not by date, which would put B (0) and C (20)
        // before A (30.5).
        const QList<StoryNote> expected{
            {"A", "Vote", "# Vote\n#stories/in-progress\n#beats/europe", 30.5, Status::inProgress,
             "europe"},
            {"B", "Budget", "#stories/not-started\n## Budget", 0.0, Status::notStarted, {}},
            {"C",
             QStringLiteral("Caf\u00e9"),
             "#stories/completed #beats/",
             20,
             Status::completed,
             {}}};
        QCOMPARE(notes, expected);
        // Dates count seconds from the start of 2001 in UTC, so 0 is exactly that moment.
        QCOMPARE(notes[1].modifiedDateTime(),
                 QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()));

        QCOMPARE(connections.size(), 1);
        QCOMPARE(connections[0].writingStatements, QStringList());
        // The read maps only the start of its copy, then selects the stories.
        const Connection read = connections[0];
        // The entry was copied above, so it stays valid even if a connection opened by the bench
        // is appended to the list.
        StatementBench bench;
        // Setting mmap_size answers with the size now in force, so running the statement here
        // shows what it asks for: 32 shifted left by 20 bits, 33554432 bytes.
        QCOMPARE(bench.run(read.statements.first()), QList<QVariantList>{{mappedStartBytes}});
        QCOMPARE(bench.run(read.statements.last()), benchStoryRows);
    }

    // Bytes that are no UTF-8 decode alike in titles, texts, beats and search forms: one U+FFFD
    // for each maximal ill-formed subsequence.
    void invalidUtf8BecomesReplacementCharacters_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("decoded");
        QTest::newRow("byte no UTF-8 holds") << QByteArray("\xFF") << QStringLiteral("\ufffd");
        // E2 82 is the valid start of a longer sequence, so the two bytes together give one
        // replacement character, not two.
        QTest::newRow("three-byte sequence cut off")
            << QByteArray("\xE2\x82") << QStringLiteral("\ufffd");
        // The first four bytes are the whole of U+1F600; only the fifth, which continues nothing,
        // is replaced.
        QTest::newRow("four-byte sequence cut off, then a lone continuation byte")
            << QByteArray("\xF0\x9F\x98\x80\x80") << QStringLiteral("\U0001F600\ufffd");
        QTest::newRow("cut off within Cyrillic")
            << QByteArray("\xD0\x96\xD0") << QStringLiteral("\u0416\ufffd");
        // ED may not be followed by A0, so no two of these bytes belong together and each is
        // replaced by itself.
        QTest::newRow("encoded surrogate")
            << QByteArray("\xED\xA0\x80") << QStringLiteral("\ufffd\ufffd\ufffd");
    }
    void invalidUtf8BecomesReplacementCharacters() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, decoded);
        BearLibrary bear;
        // The bytes stand at the end of the title, at the end of the beat and between two letters.
        // What follows them is the end of the value or an ASCII character, so a sequence cut off
        // stays cut off.
        const QByteArray title = "Ab" + bytes;
        const QByteArray text = "#stories/completed #beats/b" + bytes + "\nv" + bytes + "w";
        // The values go in as hexadecimal literals cast to text, because passing them through a
        // QString would replace the invalid bytes before they are stored. For the byte FF the
        // title becomes X'4162ff'.
        QVERIFY(bear.execute(
            QStringLiteral("INSERT INTO ZSFNOTE (ZUNIQUEIDENTIFIER, ZTITLE, ZTEXT, "
                           "ZTRASHED, ZARCHIVED, ZMODIFICATIONDATE) VALUES ('U', "
                           "CAST(X'%1' AS TEXT), CAST(X'%2' AS TEXT), 0, 0, 1)")
                .arg(QString::fromLatin1(title.toHex()), QString::fromLatin1(text.toHex()))));
        bear.close();
        const QList<StoryNote> notes = storiesOf(BearDatabase::loadNotes());
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes[0].title, QStringLiteral("Ab") + decoded);
        QCOMPARE(notes[0].beat, std::optional(QStringLiteral("b") + decoded));
        QCOMPARE(notes[0].text.toString(), QStringLiteral("#stories/completed #beats/b") + decoded +
                                               QStringLiteral("\nv") + decoded + u'w');
        // Found by the decoded form, with the index and without, and not with one more U+FFFD.
        StorySearch indexed(notes);
        // One search gets a prebuilt index and the other reads the notes directly; both have to
        // agree on every query below.
        indexed.setIndex(SearchIndex::build(notes));
        StorySearch reading(notes);
        for (StorySearch *search : {&indexed, &reading}) {
            search->setQuery(u'v' + decoded + u'w');
            QCOMPARE(search->resultCount(), 1);
            // One replacement character too many must find nothing. This would fail if the search
            // forms were decoded by a different rule than the notes.
            search->setQuery(u'v' + decoded + QChar::ReplacementCharacter + u'w');
            QCOMPARE(search->resultCount(), 0);
            // Only the title holds these letters, and with a capital A, so this checks that titles
            // are searched and that case is ignored.
            search->setQuery(QStringLiteral("ab") + decoded);
            QCOMPARE(search->resultCount(), 1);
        }
    }

    // The status comes from the stored bytes as decoded: texts without a whole status tag are
    // no stories, whatever part of one they hold.
    void statusFromStoredBytes_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<std::optional<Status>>("status");
        QTest::newRow("tag") << QByteArray("a #stories/completed")
                             << std::optional(Status::completed);
        QTest::newRow("after a non-ASCII letter")
            << QByteArray("\xc3\xa9#stories/in-progress") << std::optional(Status::inProgress);
        // The explicit size keeps the bytes after the first NUL. At 23 it also takes in the NUL
        // that ends the literal, so the tag stands between two NUL bytes.
        QTest::newRow("after a NUL byte")
            << QByteArray("x\0#stories/not-started", 23) << std::optional(Status::notStarted);
        QTest::newRow("tag start only") << QByteArray("#stories/") << std::optional<Status>();
        QTest::newRow("unfinished tag")
            << QByteArray("#stories/complete") << std::optional<Status>();
        QTest::newRow("other case") << QByteArray("#Stories/completed") << std::optional<Status>();
        // The literal is split because the c of "completed" is a hexadecimal digit and would
        // otherwise become part of the escape before it.
        QTest::newRow("invalid byte inside") << QByteArray("#stories/\xff"
                                                           "completed")
                                             << std::optional<Status>();
        // The mark changes the last letter, so the tag is not whole, although its plain bytes are
        // all there. Comparing bytes alone would wrongly find a story.
        QTest::newRow("combining mark on the last letter")
            << QByteArray("#stories/completed\xcc\x81") << std::optional<Status>();
        QTest::newRow("no tag") << QByteArray("stories/completed") << std::optional<Status>();
    }
    void statusFromStoredBytes() {
        QFETCH(QByteArray, bytes);
        QFETCH(std::optional<Status>, status);
        BearLibrary bear;
        QVERIFY(
            bear.execute(QStringLiteral("INSERT INTO ZSFNOTE (ZUNIQUEIDENTIFIER, ZTITLE, ZTEXT, "
                                        "ZTRASHED, ZARCHIVED, ZMODIFICATIONDATE) VALUES ('U', "
                                        "'t', CAST(X'%1' AS TEXT), 0, 0, 1)")
                             .arg(QString::fromLatin1(bytes.toHex()))));
        bear.close();
        const QList<StoryNote> notes = storiesOf(BearDatabase::loadNotes());
        // Checked before the first note is used: QCOMPARE leaves the test on a mismatch, so
        // notes[0] below exists.
        QCOMPARE(notes.size(), status ? 1 : 0);
        if (status) {
            QCOMPARE(notes[0].status, *status);
            QCOMPARE(notes[0].text.toString(), QString::fromUtf8(bytes));
        }
    }

    // A read that leaves the texts out finds the same stories, with the same titles, statuses,
    // beats and dates, as one that keeps them, whether the stored bytes answer the rules or the
    // decoded text has to; only the texts are empty.
    void readWithoutTexts_data() {
        QTest::addColumn<QByteArray>("bytes");
        // Without a value the title is stored as NULL and has to come from the text, which a read
        // that leaves the texts out must still manage.
        QTest::addColumn<std::optional<QString>>("title");
        QTest::newRow("tag and beat, own title")
            << QByteArray("# Vote\n#stories/in-progress\n#beats/europe")
            << std::optional<QString>("Vote");
        QTest::newRow("title from the text")
            << QByteArray("#stories/completed\n## Budget talks") << std::optional<QString>();
        QTest::newRow("tag beside a non-ASCII letter")
            << QByteArray("\xc3\xa9#stories/not-started #beats/\xc3\xa9t\xc3\xa9")
            << std::optional<QString>();
        QTest::newRow("beat beside a non-ASCII letter")
            << QByteArray("#stories/completed \xc3\xa9#beats/uk")
            << std::optional<QString>("Caf\u00e9");
        QTest::newRow("invalid bytes")
            << QByteArray("\xff#stories/in-progress\n\xfe title") << std::optional<QString>();
        QTest::newRow("no story") << QByteArray("#stories/complete") << std::optional<QString>("x");
    }
    void readWithoutTexts() {
        QFETCH(QByteArray, bytes);
        QFETCH(std::optional<QString>, title);
        BearLibrary bear;
        // A plain ASCII story beside the row under test, so that both reads have at least one note
        // to compare even when the other is no story.
        QVERIFY(bear.insertNote(note("A", "Plain", "#stories/completed #beats/defense", 5)) > 0);
        BearNoteRow row = note("B", title.value_or(QString()), "", 7);
        if (!title)
            row.title.reset();
        QVERIFY(bear.insertNote(row) > 0);
        // The bytes are set apart from the insert because a note's text is a string, which could
        // not carry invalid bytes.
        QVERIFY(bear.setTextBytes("B", bytes));
        bear.close();

        // The full read comes first and is cleared from the record, so the checks on connections
        // see only the read without texts.
        const QList<StoryNote> kept = storiesOf(BearDatabase::loadNotes());
        connections.clear();
        QList<StoryNote> skipped =
            storiesOf(BearDatabase::loadNotes(BearDatabase::NoteTexts::skipped));
        // The read without texts maps its whole copy, and runs no other statement.
        QCOMPARE(connections.size(), 1);
        QCOMPARE(connections[0].writingStatements, QStringList());
        const Connection read = connections[0];
        {
            StatementBench bench;
            // The size is compared with what the bench itself gets when it asks for the largest
            // possible one, so the test does not depend on how SQLite was built.
            QCOMPARE(bench.run(read.statements.first()), QList<QVariantList>{{bench.mostMapped()}});
            QCOMPARE(bench.run(read.statements.last()), benchStoryRows);
        }
        // The sizes have to agree before the loop, which uses the positions of one list in the
        // other.
        QCOMPARE(skipped.size(), kept.size());
        for (qsizetype i = 0; i < kept.size(); ++i) {
            QVERIFY(skipped[i].text.utf8().isEmpty());
            QVERIFY(!kept[i].text.utf8().isEmpty());
            // Once the skipped text is known to be empty, the kept one is filled in, so that
            // comparing whole notes checks all the other fields at once.
            skipped[i].text = kept[i].text;
        }
        QCOMPARE(skipped, kept);
    }

    // Every connection is made read-only on a private copy, never on Bear's own file, and is
    // released statement first, then connection, then the copy.
    void readsOnlyPrivateCopies() {
        BearLibrary bear;
        bear.insertNote(note("A", "Story Slug", "template", 1));
        bear.close();
        connections.clear();
        // One call for each of the three reads. Their order decides which statement is at
        // reads[0], reads[1] and reads[2] further down.
        BearDatabase::loadNotes();
        BearDatabase::fetchNoteText("A");
        BearDatabase::fetchTemplateText();
        QCOMPARE(connections.size(), 3);
        // The folder name has to end in a UUID in capitals, with groups of 8, 4, 4, 4 and 12
        // digits, and the file in it keeps the name database.sqlite.
        const QRegularExpression copyFolder(
            "/ledeboard-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}/"
            "database\\.sqlite$");
        QStringList reads;
        for (const Connection &connection : connections) {
            QVERIFY2(copyFolder.match(connection.file).hasMatch(), qPrintable(connection.file));
            QVERIFY(connection.file.startsWith(sandboxTemp() + "/"));
            QVERIFY(connection.readOnly);
            QVERIFY(!connection.closedWithStatementsLeft);
            QVERIFY(connection.folderPresentAtClose);
            QCOMPARE(connection.writingStatements, QStringList());
            // The last statement of a connection is the one that fetches the data; a setting such
            // as mmap_size comes before it.
            reads += connection.statements.last();
        }
        QVERIFY(openConnections.isEmpty());
        // The statements select the stories, a note's text by its identifier, and the text of
        // the newest note, not trashed, of the template's title.
        StatementBench bench;
        QCOMPARE(bench.run(reads[0]), benchStoryRows);
        QCOMPARE(bench.run(reads[1], {QStringLiteral("L2")}), QList<QVariantList>{{"milk"}});
        // An empty list also shows that the statement ran, since a failure would give the "failed"
        // row.
        QCOMPARE(bench.run(reads[1], {QStringLiteral("none")}), QList<QVariantList>());
        // The title is bound as a value. Of the three templates on the bench, the one dated 5 wins
        // over the older one and over the newer one in the trash.
        QCOMPARE(bench.run(reads[2], {QStringLiteral("Story Slug")}),
                 QList<QVariantList>{{"newer template"}});
    }

    void copyLayoutAndPrivacy_data() {
        QTest::addColumn<bool>("wal");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("rollback journal") << false << QStringList{"database.sqlite"};
        QTest::newRow("write-ahead log")
            << true << QStringList{"database.sqlite", "database.sqlite-shm", "database.sqlite-wal"};
    }
    void copyLayoutAndPrivacy() {
        QFETCH(bool, wal);
        QFETCH(QStringList, files);
        // The write-ahead log case stays open during the copy, because SQLite removes the -wal
        // file when the last connection closes. The rollback case is closed first and leaves a
        // single file.
        BearLibrary bear(m_path, wal ? BearLibrary::Journal::wal : BearLibrary::Journal::rollback);
        bear.insertNote(note("A", "Vote", "#stories/completed", 1));
        if (!wal)
            bear.close();
        // Makes the original readable by group and others (0644), so that a copy which merely took
        // over its permissions would be caught.
        QVERIFY(QFile::setPermissions(m_path, QFileDevice::Permissions(0x6644)));
        // With an empty mask, the modes found below are those the reader asked for, not ones the
        // environment happened to narrow. The mask belongs to the whole process, so it is put back
        // before any check can leave the test.
        const mode_t previousMask = ::umask(0);
        ReadResult<BearDatabase::TemporaryCopy> made = BearDatabase::makeTemporaryCopy();
        ::umask(previousMask);
        auto *temporary = std::get_if<BearDatabase::TemporaryCopy>(&made);
        QVERIFY(temporary);
        // Kept separately, because the path is still needed after the folder has been removed.
        const OptText copy = temporary->mainFile;
        QCOMPARE(folderEntries(*copy), files);
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(QFileInfo(*copy).absolutePath()).constData(), &info), 0);
        // Comparing all twelve mode bits also rules out set-user-ID, set-group-ID and sticky bits.
        QCOMPARE(info.st_mode & 07777, mode_t(0700));
        for (const QString &file : files) {
            QCOMPARE(
                ::stat(QFile::encodeName(QFileInfo(*copy).dir().filePath(file)).constData(), &info),
                0);
            // Only the rights of group and others are tested; the owner's may differ between the
            // files.
            QCOMPARE(info.st_mode & 077, mode_t(0));
        }
        temporary->folder.remove();
        QVERIFY(!QFileInfo::exists(QFileInfo(*copy).absolutePath()));
    }

    // Bear keeps its newest changes in the -wal file until it checkpoints: they must be read,
    // and none of Bear's three files may change.
    void walOnlyRowsAreRead() {
        // Stays open for the whole test, since closing it would move the rows into the main file
        // and leave nothing to test.
        BearLibrary bear(m_path, BearLibrary::Journal::wal);
        QVERIFY(bear.isOpen());
        bear.insertNote(note("A", "First", "#stories/completed", 1));
        bear.insertNote(note("B", "Second", "#stories/in-progress", 2));
        // Makes sure that there is something in the log; otherwise the test could pass without
        // reading it.
        QVERIFY(QFileInfo(m_path + "-wal").size() > 0);
        // The -shm file is watched too, because even a reader can change it when it opens a
        // database in this mode directly.
        const QStringList live{m_path, m_path + "-wal", m_path + "-shm"};
        QList<QByteArray> before;
        for (const QString &file : live)
            before.append(fileFingerprint(file));

        const QList<StoryNote> notes = storiesOf(BearDatabase::loadNotes());
        QCOMPARE(notes.size(), 2);
        QCOMPARE(notes[1].id, QStringLiteral("B"));
        QCOMPARE(BearDatabase::fetchNoteText("B"), OptText("#stories/in-progress"));

        QList<QByteArray> after;
        for (const QString &file : live)
            after.append(fileFingerprint(file));
        QCOMPARE(after, before);
    }

    // A page that cannot be read partway through the table: the stories before it are not all
    // the stories, so the read fails; a note on a good page can still be fetched.
    void stepFailsMidway() {
        BearLibrary bear;
        // With 1519 characters in each text, the 40 notes take about 60 kB and so spread over many
        // pages. Only then can the last page be bad while the first notes stay readable.
        const QString filler(1500, 'x');
        // The numbers are padded to two digits, giving N00 to N39, and the notes go in in that
        // order, so N39 lies at the end of the table.
        for (int i = 0; i < 40; ++i)
            bear.insertNote(note(QString("N%1").arg(i, 2, 10, QChar('0')), "Story",
                                 "#stories/completed\n" + filler, i));
        QVERIFY(bear.corruptLastPage());
        // The message is SQLite's own, passed on unchanged. The stories read up to the bad page
        // are dropped with the failure.
        QCOMPARE(failureOf(BearDatabase::loadNotes()), OptText("database disk image is malformed"));
        // N00 can be read without touching the bad page, while N39 cannot, and gives nothing
        // rather than a wrong text.
        QCOMPARE(BearDatabase::fetchNoteText("N00"), OptText("#stories/completed\n" + filler));
        QCOMPARE(BearDatabase::fetchNoteText("N39"), OptText());
    }

    void unreadableSchema_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("cause");
        // Empty content is the sign for the test to build a valid library and drop its table,
        // instead of writing bytes to a file.
        QTest::newRow("no ZSFNOTE table") << QByteArray() << "it has no notes table";
        // The bytes lack the header an SQLite file starts with, so it is SQLite that refuses the
        // file, and only once it is read.
        QTest::newRow("not a database") << QByteArray(8192, 'z') << "file is not a database";
    }
    void unreadableSchema() {
        QFETCH(QByteArray, content);
        QFETCH(QString, cause);
        QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
        if (content.isEmpty()) {
            BearLibrary other(m_path);
            QVERIFY(other.execute("DROP TABLE ZSFNOTE"));
        } else {
            QFile file(m_path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        // Both files can be opened and read as files, which is all that access covers. What is
        // wrong inside shows only in the reads.
        QCOMPARE(BearDatabase::checkAccess(), Access::available);
        QCOMPARE(failureOf(BearDatabase::loadNotes()), OptText(cause));
        QCOMPARE(BearDatabase::fetchNoteText("A"), OptText());
        QCOMPARE(BearDatabase::fetchTemplateText(), OptText());
    }

    void fetchNoteText_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<OptText>("expected");
        QTest::newRow("present") << "A" << OptText(QStringLiteral("Caf\u00e9 #stories/completed"));
        QTest::newRow("unknown") << "Z" << OptText();
        // A NULL text gives no value and an empty text an empty string; this row and the next keep
        // the two apart.
        QTest::newRow("NULL text") << "N" << OptText();
        QTest::newRow("empty text") << "E" << OptText(QString(""));
        // Fetching by identifier does not look at the trash, unlike the read of the stories.
        QTest::newRow("trashed still readable") << "T" << OptText("bin");
        // Put into the SQL as it stands, this identifier would match every note; as a bound value
        // it matches none.
        QTest::newRow("quote is a value, not SQL") << "A' OR '1'='1" << OptText();
    }
    void fetchNoteText() {
        QFETCH(QString, id);
        QFETCH(OptText, expected);
        BearLibrary bear;
        bear.insertNote(note("A", "Vote", QStringLiteral("Caf\u00e9 #stories/completed"), 1));
        BearNoteRow noText = note("N", "x", "", 1);
        noText.text.reset();
        bear.insertNote(noText);
        bear.insertNote(note("E", "x", "", 1));
        BearNoteRow trashed = note("T", "x", "bin", 1);
        trashed.trashed = 1;
        bear.insertNote(trashed);
        bear.close();
        const OptText text = BearDatabase::fetchNoteText(id);
        QCOMPARE(text, expected);
        // A null QString equals an empty one, so the comparison above would let a null text pass.
        // For the empty note this check tells them apart.
        if (text)
            QCOMPARE(text->isNull(), false);
    }

    // A text is handed out only when decoding it loses no byte, so that nothing written back
    // from it can replace the stored bytes with replacement characters.
    void fetchNoteTextOfStoredBytes_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<OptText>("expected");
        QTest::newRow("well-formed")
            << QByteArray("Caf\xc3\xa9 \xf0\x9f\x93\xb0 #stories/completed")
            << OptText(QStringLiteral("Caf\u00e9 \U0001F4F0 #stories/completed"));
        QTest::newRow("NUL byte") << QByteArray("a\0b", 3)
                                  << OptText(QStringView(u"a\0b", 3).toString());
        // Decoding drops a leading byte order mark, so the text would not write it back.
        QTest::newRow("leading byte order mark") << QByteArray("\xef\xbb\xbfx") << OptText();
        // Only a mark at the very start is dropped in decoding. Here it stays as U+FEFF, so no
        // byte is lost.
        QTest::newRow("byte order mark inside")
            << QByteArray("x\xef\xbb\xbf") << OptText(QStringLiteral("x\ufeff"));
        QTest::newRow("invalid byte") << QByteArray("#stories/completed \xff") << OptText();
        QTest::newRow("lone continuation byte")
            << QByteArray("a\x80 #stories/completed") << OptText();
        QTest::newRow("truncated sequence at the end")
            << QByteArray("#stories/completed \xc3") << OptText();
        // C0 AF spells a slash in two bytes where one is enough, which UTF-8 forbids. The literal
        // is split for the same reason as above.
        QTest::newRow("overlong slash") << QByteArray("#stories\xc0\xaf"
                                                      "completed")
                                        << OptText();
        QTest::newRow("encoded surrogate")
            << QByteArray("\xed\xa0\x80 #stories/completed") << OptText();
        // These three bytes are the correct encoding of U+FFFD and survive the way there and back.
        // A check that only looked for U+FFFD in the decoded text would refuse this note.
        QTest::newRow("replacement character itself")
            << QByteArray("\xef\xbf\xbd #stories/completed")
            << OptText(QStringLiteral("\ufffd #stories/completed"));
    }
    void fetchNoteTextOfStoredBytes() {
        QFETCH(QByteArray, bytes);
        QFETCH(OptText, expected);
        BearLibrary bear;
        bear.insertNote(note("A", "Vote", "", 1));
        QVERIFY(bear.setTextBytes("A", bytes));
        bear.close();
        QCOMPARE(BearDatabase::fetchNoteText("A"), expected);
    }

    void fetchTemplateText() {
        BearLibrary bear;
        // The library exists but holds no template yet, which gives no text rather than an empty
        // one. It stays open throughout, so each fetch has to see the rows added since the last.
        QCOMPARE(BearDatabase::fetchTemplateText(), OptText());
        bear.insertNote(note("1", "Story Slug", "older", 10));
        bear.insertNote(note("2", "Story Slug", "newer", 20));
        // This note and the next two are all newer than the right one, dated 20. If the match
        // ignored case, trailing spaces or the trash, one of them would win.
        bear.insertNote(note("3", "Story slug", "wrong case", 30));
        bear.insertNote(note("4", "Story Slug ", "trailing space", 40));
        BearNoteRow trashed = note("5", "Story Slug", "trashed", 50);
        trashed.trashed = 1;
        bear.insertNote(trashed);
        QCOMPARE(BearDatabase::fetchTemplateText(), OptText("newer"));
        // Dated 25, between the right template and the wrong ones, so it is picked only because
        // archived notes count as templates.
        BearNoteRow archived = note("6", "Story Slug", "archived", 25);
        archived.archived = 1;
        bear.insertNote(archived);
        QCOMPARE(BearDatabase::fetchTemplateText(), OptText("archived"));
    }

    // A path given explicitly (the sample library, fixtures) is read instead of Bear's.
    void explicitPath() {
        QTemporaryDir elsewhere;
        // Deliberately not named database.sqlite, so that the last check shows the copy gets its
        // fixed name whatever the original is called.
        const QString path = elsewhere.filePath("library.sqlite");
        {
            BearLibrary bear(path);
            bear.insertNote(note("A", "Vote", "#stories/completed", 1));
        }
        BearDatabase::setDatabasePath(path);
        QCOMPARE(BearDatabase::databasePath(), path);
        QCOMPARE(BearDatabase::checkAccess(), Access::available);
        QCOMPARE(storiesOf(BearDatabase::loadNotes()).size(), 1);
        // Nothing here removes this copy by hand; cleanup then requires that it went away together
        // with the object that holds it.
        const ReadResult<BearDatabase::TemporaryCopy> copy = BearDatabase::makeTemporaryCopy();
        QVERIFY(std::holds_alternative<BearDatabase::TemporaryCopy>(copy));
        QCOMPARE(QFileInfo(std::get<BearDatabase::TemporaryCopy>(copy).mainFile).fileName(),
                 QStringLiteral("database.sqlite"));
    }
};

int main(int argc, char **argv) {
    // Checked before Qt Test sees the arguments, since it would not know --probe. Three arguments
    // are the program, the flag and the path of the library.
    if (argc == 3 && qstrcmp(argv[1], "--probe") == 0) {
        QCoreApplication app(argc, argv);
        return probe(argv[2]);
    }
    QCoreApplication app(argc, argv);
    TestBearDatabase test;
    // The result is the number of failed tests, so the program exits with 0 only when all of them
    // passed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_beardatabase.moc"
