// Reads that take only what changed from Bear's library: after every step of random sequences of
// Bear's edits they give exactly the list a whole read gives, and they read whole again when
// they cannot patch.

#include "reader/BearDatabase.h"
#include "reader/StoryReads.h"
#include "support/BearLibrary.h"
#include "support/Stories.h"
#include "support/TestSupport.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace testsupport;
using Kind = StoryReads::Kind;
using Journal = demo::BearNotesTable::Journal;

namespace {

// The list a whole read gives, sorted as the story model sorts it.
QList<StoryNote> wholeRead() {
    // Loads straight from BearDatabase and never through StoryReads, so no state kept between
    // reads can affect the list used as the reference.
    ReadResult<QList<StoryNote>> read = BearDatabase::loadNotes(BearDatabase::NoteTexts::kept);
    auto *notes = std::get_if<QList<StoryNote>>(&read);
    // A failed read gives an empty list here, which makes a comparison with a list that has notes
    // fail.
    if (!notes)
        return {};
    // The sort is stable, so notes that compare equal stay in the order loadNotes gave them.
    // Shared dates are frequent in these tests, and a patched list must reproduce that order too.
    std::stable_sort(notes->begin(), notes->end(), modifiedLater);
    return *notes;
}

// Makes an SQL text literal by doubling each single quote: it's becomes 'it''s'. The copy is
// needed because replace changes the string in place.
QString quoted(const QString &text) {
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// Bear editing its library at random: new notes, edits, status changes, trashing, archiving and
// restoring (which leave the date as it was), deletions, a clock that goes backwards and dates
// shared by several notes.
class RandomBear {
public:
    // The library is held by reference and must outlive this object.
    RandomBear(BearLibrary &library, quint32 seed) : m_library(library), m_random(seed) {}

    void insert() {
        // The number only grows, so an id is not used again after its note is deleted.
        BearNoteRow row = note(QStringLiteral("N%1").arg(m_nextId++), title(), text(), date());
        if (m_random.bounded(12) == 0)
            row.id.reset(); // never listed
        if (m_random.bounded(12) == 0)
            row.modified.reset(); // listed as Bear's reference date
        row.trashed = m_random.bounded(10) == 0 ? 1 : 0;
        row.archived = m_random.bounded(10) == 0 ? 1 : 0;
        QVERIFY(m_library.insertNote(row) >= 0);
    }

    // Makes one random change. A QVERIFY that fails in here returns from this method only; the
    // calling loop goes on, with the test already marked as failed.
    void step() {
        const int rows = m_library.rowCount();
        // Deletions can empty the table, and then there is no row to pick.
        if (rows == 0) {
            insert();
            return;
        }
        // Picks a row by its position in key order, not by a key value, because deletions leave
        // gaps in the keys. The offset runs from 0 to rows - 1, so the subquery finds a row.
        const QString row =
            QStringLiteral("(SELECT Z_PK FROM ZSFNOTE ORDER BY Z_PK LIMIT 1 OFFSET %1)")
                .arg(m_random.bounded(rows));
        // A date other than the note's own, from a few shared ones: some later, some earlier.
        const QString newDate =
            QStringLiteral("(SELECT CASE WHEN %1 = ZMODIFICATIONDATE THEN %1 + 0.5 ELSE %1 END "
                           "FROM ZSFNOTE WHERE Z_PK = %2)")
                .arg(QString::number(date(), 'f', 3), row);
        // Of nine equally likely outcomes, two insert a note. By this point date() has already
        // run, so the clock may have advanced even if the chosen case writes no date.
        switch (m_random.bounded(9)) {
        case 0:
        case 1:
            insert();
            return;
        case 2:
            QVERIFY(m_library.execute(QStringLiteral("UPDATE ZSFNOTE SET ZTEXT = %1, "
                                                     "ZMODIFICATIONDATE = %2 WHERE Z_PK = %3")
                                          .arg(quoted(text()), newDate, row)));
            return;
        case 3:
            // The inner replace runs first, so a note moves one status at most: not-started
            // becomes in-progress and stays there. In the opposite order it would go on to
            // completed in the same edit.
            QVERIFY(m_library.execute(
                QStringLiteral("UPDATE ZSFNOTE SET ZTEXT = replace(replace(ZTEXT, "
                               "'#stories/in-progress', '#stories/completed'), "
                               "'#stories/not-started', '#stories/in-progress'), ZTITLE = %1, "
                               "ZMODIFICATIONDATE = %2 WHERE Z_PK = %3")
                    .arg(quoted(title()), newDate, row)));
            return;
        case 4:
            // Flips between 0 and 1 and leaves the date alone, so a read that looked for newer
            // dates only would miss this change.
            QVERIFY(m_library.execute(
                QStringLiteral("UPDATE ZSFNOTE SET ZTRASHED = 1 - ZTRASHED WHERE Z_PK = %1")
                    .arg(row)));
            return;
        case 5:
            QVERIFY(m_library.execute(
                QStringLiteral("UPDATE ZSFNOTE SET ZARCHIVED = 1 - ZARCHIVED WHERE Z_PK = %1")
                    .arg(row)));
            return;
        case 6:
            // No row is left to show the change; a patched read has to notice that the note is
            // gone.
            QVERIFY(
                m_library.execute(QStringLiteral("DELETE FROM ZSFNOTE WHERE Z_PK = %1").arg(row)));
            return;
        case 7:
            // Goes back by 1 to 20 and writes nothing to the library. Later edits can then carry
            // dates earlier than ones already stored.
            m_clock -= 1 + m_random.bounded(20); // the clock went backwards
            return;
        default:
            QVERIFY(m_library.execute(
                QStringLiteral("UPDATE ZSFNOTE SET ZMODIFICATIONDATE = %1 WHERE Z_PK = %2")
                    .arg(newDate, row)));
        }
    }

private:
    double date() {
        // Adds 0, 1 or 2, so about one call in three repeats the previous date.
        m_clock += m_random.bounded(3); // often the same moment as the last change
        return m_clock;
    }

    QString title() {
        static const QStringList titles{
            QStringLiteral("Budget vote"),
            QStringLiteral("Cafe\u0301 owners"),   // decomposed accent
            QStringLiteral("\u0130stanbul ferry"), // Turkish dotted capital I
            QStringLiteral("\u05e9\u05b8\u05c1\u05dc\u05d5\u05b9\u05dd"),        // pointed Hebrew
            QStringLiteral("\u0412\u044b\u0431\u043e\u0440\u044b"),              // Cyrillic
            QStringLiteral("\u9078\u6319"),                                      // CJK
            QStringLiteral("Family \U0001F468\u200D\U0001F469\u200D\U0001F467"), // emoji ZWJ
            QString(),
        };
        return titles[m_random.bounded(int(titles.size()))];
    }

    QString text() {
        static const QStringList tags{QStringLiteral("#stories/not-started"),
                                      QStringLiteral("#stories/in-progress"),
                                      QStringLiteral("#stories/completed"), QString()};
        static const QStringList beats{QStringLiteral("\n#beats/uk-politics"),
                                       QStringLiteral("\n#beats/arts"), QString()};
        // The first arg call fills the first three places and leaves %4 for the number. That
        // random number makes two texts differ even when title, tag and beat are the same.
        return QStringLiteral("# %1\n%2%3\nbody %4")
            .arg(title(), tags[m_random.bounded(int(tags.size()))],
                 beats[m_random.bounded(int(beats.size()))])
            .arg(m_random.generate());
    }

    BearLibrary &m_library;
    QRandomGenerator m_random;
    double m_clock = 800000000.0;
    int m_nextId = 1;
};

} // namespace

class TestStoryReads : public QObject {
    Q_OBJECT

private slots:
    // Runs after each data row, also after a failed one, so a row that pointed the reader at
    // another path does not affect the next.
    void cleanup() { BearDatabase::setDatabasePath(BearLibrary::defaultPath()); }

    void patchedReadsEqualWholeReads_data() {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<Journal>("journal");
        for (quint32 seed = 1; seed <= 4; ++seed) {
            QTest::addRow("seed %u, rollback journal", seed) << seed << Journal::rollback;
            // With a write-ahead log, a commit can leave the main database file unchanged until a
            // checkpoint, so changes have to be noticed there too.
            QTest::addRow("seed %u, write-ahead log", seed) << seed << Journal::wal;
        }
    }
    void patchedReadsEqualWholeReads() {
        QFETCH(quint32, seed);
        QFETCH(Journal, journal);
        BearLibrary library(BearLibrary::defaultPath(), journal);
        RandomBear bear(library, seed);
        // Starts with enough notes that the one to three edits of a round touch a small share of
        // them.
        for (int i = 0; i < 60; ++i)
            bear.insert();
        // One object serves all rounds, since each patched read builds on the list of the read
        // before. The first read has nothing to build on and is whole.
        StoryReads reads(BearDatabase::NoteTexts::kept);
        QCOMPARE(storiesOf(reads.read()), wholeRead());
        QCOMPARE(reads.lastKind(), Kind::whole);

        int patched = 0;
        for (int round = 0; round < 80; ++round) {
            const int edits = 1 + round % 3;
            for (int edit = 0; edit < edits; ++edit)
                bear.step();
            // Both reads follow the same edits with none in between, so they see the same library.
            const QList<StoryNote> read = storiesOf(reads.read());
            const QList<StoryNote> whole = wholeRead();
            // Comparing ids first makes a missing or misplaced note easy to tell from one with
            // wrong content.
            QCOMPARE(ids(read), ids(whole));
            QCOMPARE(read, whole);
            // Without this count, a reader that read whole every time would pass the comparisons
            // above.
            patched += reads.lastKind() == Kind::patched ? 1 : 0;
        }
        // Most rounds change a few notes of many: they are patched.
        QVERIFY2(patched > 60, qPrintable(QString::number(patched)));
    }

    // When the last read cannot be patched, the read is whole; the list is the same either way.
    void readsWholeWhenItCannotPatch_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<Kind>("kind");
        QTest::newRow("one note edited") << "edit one" << Kind::patched;
        // The empty text matches none of the branches in the test, so the library stays as the
        // first read found it.
        QTest::newRow("nothing changed") << "" << Kind::patched;
        QTest::newRow("most notes edited") << "edit most" << Kind::whole;
        QTest::newRow("another library") << "another library" << Kind::whole;
        // A failure does not discard the last good list: the next successful read still patches
        // it.
        QTest::newRow("after a failed read") << "failed read" << Kind::patched;
    }
    void readsWholeWhenItCannotPatch() {
        QFETCH(QString, change);
        QFETCH(Kind, kind);
        BearLibrary library;
        for (int i = 0; i < 200; ++i)
            library.insertNote(note(QStringLiteral("N%1").arg(i), QStringLiteral("Story %1").arg(i),
                                    QStringLiteral("#stories/in-progress\n\u9078\u6319 %1").arg(i),
                                    1000 + i));
        StoryReads reads(BearDatabase::NoteTexts::kept);
        QCOMPARE(storiesOf(reads.read()).size(), 200);
        QCOMPARE(reads.lastKind(), Kind::whole);

        // Declared outside the branches because the directory is deleted with this object, and the
        // read at the end still needs the library in it.
        QTemporaryDir other;
        // The dates so far run from 1000 to 1199, so 5000 moves this note from near the end to the
        // top.
        if (change == "edit one")
            QVERIFY(library.replaceText("N7", "#stories/completed", 5000));
        // Changes nine of every ten keys, far too many to patch. Adding 1 can also give a note the
        // date of an unedited neighbour.
        if (change == "edit most")
            QVERIFY(library.execute("UPDATE ZSFNOTE SET ZMODIFICATIONDATE = ZMODIFICATIONDATE + 1 "
                                    "WHERE Z_PK % 10 != 0"));
        if (change == "another library") {
            const QString path = other.filePath("database.sqlite");
            BearLibrary elsewhere(path);
            elsewhere.insertNote(note("ELSEWHERE", "Elsewhere", "#stories/completed", 1));
            elsewhere.close();
            BearDatabase::setDatabasePath(path);
        }
        if (change == "failed read") {
            BearDatabase::setDatabasePath(other.filePath("missing.sqlite"));
            QVERIFY(std::holds_alternative<ReadFailure>(reads.read()));
            BearDatabase::setDatabasePath(BearLibrary::defaultPath());
            // This edit comes after the failure, so the next read must patch in a change made
            // since the last good read.
            QVERIFY(library.replaceText("N9", "#stories/not-started", 6000));
        }

        const QList<StoryNote> read = storiesOf(reads.read());
        QCOMPARE(reads.lastKind(), kind);
        // wholeRead uses the path set at this moment, so for another library both lists come from
        // that one.
        QCOMPARE(read, wholeRead());
    }
};

QTEST_GUILESS_MAIN(TestStoryReads)
#include "tst_story_reads.moc"
