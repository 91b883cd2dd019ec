// The one writer of Bear-shaped libraries: where its rows end up in each journal mode, and the
// values it writes for a row and for Bear's edit of one.

#include "demo/BearNotesTable.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using demo::BearNotesTable;

namespace {

// The ZTITLE of every note, in insertion order, as a reader of `path` alone sees them (a copy
// of the main file without its -wal when `withoutWal`).
QStringList titles(const QString &path, bool withoutWal = false) {
    // SQLite looks for the -wal under the name of the file it opens. A copy under another name has
    // none beside it, so only the rows of the main file are seen.
    QString file = path;
    if (withoutWal) {
        file = path + QStringLiteral(".main-only");
        // QFile::copy() does not overwrite, so a copy left by an earlier call would make it fail.
        QFile::remove(file);
        if (!QFile::copy(path, file))
            return {QStringLiteral("<no copy>")};
    }
    sqlite3 *db = nullptr;
    QStringList found;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        // Stays null when the query cannot be prepared, for example without the table. The loop is
        // then skipped, finalizing null does nothing, and the result is an empty list, the same as
        // for a library without notes.
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT ZTITLE FROM ZSFNOTE ORDER BY Z_PK", -1, &statement, nullptr);
        while (statement && sqlite3_step(statement) == SQLITE_ROW)
            found << QString::fromUtf8(
                reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
    }
    // Outside the check because SQLite usually hands out a handle even when opening fails, and
    // that has to be closed too.
    sqlite3_close(db);
    return found;
}

// One note's columns as text ("NULL" for NULL), in the order asked.
QStringList columns(const QString &path, const QString &id, const char *names) {
    sqlite3 *db = nullptr;
    QStringList values;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        // Column names cannot be bound as parameters, so they are joined into the query, while the
        // identifier is bound. IS rather than = lets a null identifier find the row whose column
        // is NULL; = would match nothing.
        const QByteArray sql =
            QByteArray("SELECT ") + names + " FROM ZSFNOTE WHERE ZUNIQUEIDENTIFIER IS ?1";
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
        const QByteArray key = id.toUtf8();
        // A null QString asks for NULL, an empty one for the empty string.
        if (id.isNull())
            sqlite3_bind_null(statement, 1);
        else
            sqlite3_bind_text(statement, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
        // Only the first matching row is read. Without one the list stays empty, which differs
        // from a row of "NULL" entries.
        if (statement && sqlite3_step(statement) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(statement); ++i)
                values << (sqlite3_column_type(statement, i) == SQLITE_NULL
                               ? QStringLiteral("NULL")
                               : QString::fromUtf8(reinterpret_cast<const char *>(
                                     sqlite3_column_text(statement, i))));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return values;
}

// The text is the title as a heading, "# Old" for "Old". Fields not named here keep the defaults
// of BearNoteRow.
demo::BearNoteRow row(const QString &id, const QString &title, double modified) {
    return {.id = id, .title = title, .text = QStringLiteral("# ") + title, .modified = modified};
}

} // namespace

class BearNotesTableTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test and each data row, so no library is carried over. Assigning the new
    // folder deletes the previous one.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_path = m_dir->filePath(QStringLiteral("database.sqlite"));
    }

    void whereTheRowsEndUp_data() {
        QTest::addColumn<BearNotesTable::Journal>("journal");
        // `closed` means close() is called before the table is destroyed. In WAL mode the two
        // differ: destruction alone leaves the -wal behind, as the second row expects.
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("walLeft");
        QTest::addColumn<QStringList>("inMainFile");
        const QStringList both{QStringLiteral("Old"), QStringLiteral("New")};
        QTest::newRow("rollback") << BearNotesTable::Journal::rollback << false << false << both;
        // As Bear leaves its library: the rows after the last checkpoint only in the -wal.
        QTest::newRow("WAL, writer gone")
            << BearNotesTable::Journal::wal << false << true << QStringList{QStringLiteral("Old")};
        QTest::newRow("WAL, closed") << BearNotesTable::Journal::wal << true << false << both;
    }
    void whereTheRowsEndUp() {
        QFETCH(BearNotesTable::Journal, journal);
        QFETCH(bool, closed);
        QFETCH(bool, walLeft);
        QFETCH(QStringList, inMainFile);
        {
            // The scope ends the table's life before the files are looked at.
            BearNotesTable table(m_path, journal);
            QVERIFY(table.isOpen());
            QVERIFY(table.insertNote(row(QStringLiteral("A"), QStringLiteral("Old"), 1)) > 0);
            // Moves "Old" into the main file. "New" is inserted after it, so in WAL mode it is
            // only in the -wal until close().
            QVERIFY(table.checkpoint());
            QVERIFY(table.insertNote(row(QStringLiteral("B"), QStringLiteral("New"), 2)) > 0);
            if (closed)
                table.close();
        }
        // Comes before titles() opens the library, because SQLite can create a -wal itself when a
        // reader opens a database in WAL mode.
        QCOMPARE(QFile::exists(m_path + QStringLiteral("-wal")), walLeft);
        QCOMPARE(titles(m_path, true), inMainFile);
        // With the -wal in its place a reader sees both rows, whichever journal was used and
        // however the writer ended.
        QCOMPARE(titles(m_path), (QStringList{QStringLiteral("Old"), QStringLiteral("New")}));
    }

    // A fresh library replaces whatever was at its place; opening one keeps its notes.
    void creatingReplacesOpeningKeeps() {
        {
            BearNotesTable table(m_path, BearNotesTable::Journal::rollback);
            table.insertNote(row(QStringLiteral("A"), QStringLiteral("First"), 1));
        }
        {
            // Without a journal argument the existing library is opened; with one, as above and
            // below, a new one is created.
            BearNotesTable table(m_path);
            QVERIFY(table.isOpen());
            table.insertNote(row(QStringLiteral("B"), QStringLiteral("Second"), 2));
        }
        QCOMPARE(titles(m_path), (QStringList{QStringLiteral("First"), QStringLiteral("Second")}));
        {
            BearNotesTable table(m_path, BearNotesTable::Journal::rollback);
            QVERIFY(table.isOpen());
        }
        QCOMPARE(titles(m_path), QStringList());
    }

    void aRowsColumns() {
        BearNotesTable table(m_path, BearNotesTable::Journal::rollback);
        // `archived` is not set and must come out as 0. The one date `modified` fills both
        // ZMODIFICATIONDATE and ZORDERDATE, hence 500 twice in the expected values.
        demo::BearNoteRow full = row(QStringLiteral("F"), QStringLiteral("Full"), 500);
        full.created = 400;
        full.trashed = 1;
        full.pinned = 1;
        QVERIFY(table.insertNote(full) > 0);
        // A row with nothing set: texts and dates become NULL, the three flags 0. Its identifier
        // is NULL too, so it is looked up with a null QString below.
        QVERIFY(table.insertNote({}) > 0);
        const char *names = "ZTITLE, ZTEXT, ZCREATIONDATE, ZMODIFICATIONDATE, ZORDERDATE, "
                            "ZTRASHED, ZARCHIVED, ZPINNED, ZSUBTITLE";
        // The table is still open while a second connection reads, so this also needs insertNote()
        // to have committed its row.
        QCOMPARE(columns(m_path, QStringLiteral("F"), names),
                 (QStringList{"Full", "# Full", "400", "500", "500", "1", "0", "1", "# Full"}));
        QCOMPARE(columns(m_path, QString(), names),
                 (QStringList{"NULL", "NULL", "NULL", "NULL", "NULL", "0", "0", "0", "NULL"}));
    }

    // Bear's edit: a live note's text and date, and its title when given; never a trashed note.
    void replacingText() {
        BearNotesTable table(m_path, BearNotesTable::Journal::rollback);
        table.insertNote(row(QStringLiteral("A"), QStringLiteral("Vote"), 1));
        demo::BearNoteRow trashed = row(QStringLiteral("T"), QStringLiteral("Gone"), 1);
        trashed.trashed = 1;
        table.insertNote(trashed);
        const char *names = "ZTITLE, ZTEXT, ZMODIFICATIONDATE";

        // Without a title argument ZTITLE stays as it was; only the text and the date change.
        QVERIFY(table.replaceText(QStringLiteral("A"), QStringLiteral("# Vote\nnew"), 5));
        QCOMPARE(columns(m_path, QStringLiteral("A"), names),
                 (QStringList{"Vote", "# Vote\nnew", "5"}));
        QVERIFY(table.replaceText(QStringLiteral("A"), QStringLiteral("# Poll"), 6,
                                  QStringLiteral("Poll")));
        QCOMPARE(columns(m_path, QStringLiteral("A"), names), (QStringList{"Poll", "# Poll", "6"}));
        // A trashed note and an identifier that is not there are refused alike, with false. The
        // row of the trashed note is then read back to show that its text and date did not change.
        QVERIFY(!table.replaceText(QStringLiteral("T"), QStringLiteral("back"), 7));
        QVERIFY(!table.replaceText(QStringLiteral("Z"), QStringLiteral("none"), 7));
        QCOMPARE(columns(m_path, QStringLiteral("T"), names), (QStringList{"Gone", "# Gone", "1"}));
    }

    void aFolderThatIsMissingGivesNoLibrary() {
        // SQLite creates a missing file but not a missing folder, so opening fails. The object can
        // still be called afterwards: inserting gives -1 instead of a row number above 0, and
        // begin() gives false.
        BearNotesTable table(m_dir->filePath(QStringLiteral("missing/database.sqlite")),
                             BearNotesTable::Journal::rollback);
        QVERIFY(!table.isOpen());
        QCOMPARE(table.insertNote(row(QStringLiteral("A"), QStringLiteral("Vote"), 1)), -1);
        QVERIFY(!table.begin());
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(BearNotesTableTest)
#include "tst_bear_notes_table.moc"
