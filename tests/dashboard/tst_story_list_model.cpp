// The displayed stories' list model: replacing its list keeps the rows of the stories that stay,
// with signals a view can follow.

#include "dashboard/StoryListModel.h"
#include "support/Stories.h"
#include "support/StoryListIds.h"

#include <QAbstractItemModelTester>
#include <QHash>
#include <QPersistentModelIndex>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <vector>

using testsupport::ids;

namespace {

// One story per character of `ids`; a title that tells a changed story from the same one.
QList<StoryNote> stories(const QStringList &ids, const QString &title = QStringLiteral("T")) {
    QList<StoryNote> result;
    for (const QString &id : ids)
        result << StoryNote{id, title + id, {}, 0.0, Status::inProgress, std::nullopt};
    return result;
}

// Splits the string into one-letter ids for the list overload, so "abc" gives the titles "Ta",
// "Tb" and "Tc". An empty string gives an empty list.
QList<StoryNote> stories(const QString &ids) {
    QStringList list;
    for (const QChar c : ids)
        list << QString(c);
    return stories(list);
}

// Where each row of `before` is expected after the replacement: the k-th row of an id becomes
// the k-th row of that id in `after`, or none.
std::vector<int> expectedRows(const QStringList &before, const QStringList &after) {
    // Rows are added in ascending order, so entry k of an id's list is the row of its k-th
    // occurrence. For "aabb" to "bab", a has [1] and b has [0, 2], which makes the result 1, -1,
    // 0, 2.
    QHash<QString, QList<int>> rowsOf;
    for (int row = 0; row < after.size(); ++row)
        rowsOf[after.at(row)] << row;
    QHash<QString, int> seen;
    std::vector<int> result;
    for (const QString &id : before) {
        // operator[] starts an id it has not met at 0, so the first occurrence counts as k = 0 and
        // each repeat takes the next number.
        const int k = seen[id]++;
        // An id that is gone from `after` gives an empty list here, so the size check below turns
        // it into -1.
        const QList<int> rows = rowsOf.value(id);
        result.push_back(k < rows.size() ? rows.at(k) : -1);
    }
    return result;
}

// Replaces the list of `list` and checks the rows, and where the old rows went.
void replaceAndCheck(StoryListModel &list, const QList<StoryNote> &next, bool resetAllowed) {
    // Persistent indexes have to be taken before the replacement: the model's row signals then
    // carry them along, and that is how the test sees where each old row went.
    QList<QPersistentModelIndex> old;
    for (int row = 0; row < list.rowCount(); ++row)
        old << QPersistentModelIndex(list.index(row));
    // Worked out now, because ids(list) reads the model's present rows, which setStories replaces.
    const std::vector<int> expected = expectedRows(ids(list), ids(next));
    QSignalSpy reset(&list, &QAbstractItemModel::modelReset);

    list.setStories(next);

    // This comes before the title loop, which indexes `next` by the model's rows and relies on
    // both having the same length. A failed QCOMPARE returns from this helper only, so a caller
    // with more to check must ask whether the test has failed.
    QCOMPARE(ids(list), ids(next));
    QCOMPARE(list.count(), next.size());
    // Matching ids are not enough: a story that stays must also show its new data, which matters
    // when `next` carries other titles for the same ids.
    for (int row = 0; row < list.rowCount(); ++row)
        QCOMPARE(list.data(list.index(row), StoryListModel::TitleRole).toString(),
                 next.at(row).title);
    // A reset invalidates every persistent index, so there are no old rows left to follow. The
    // contents have already been compared by then.
    if (!reset.isEmpty()) {
        QVERIFY(resetAllowed);
        return;
    }
    // `expected` has one entry for each old row, in the same order as `old`. An entry of -1
    // demands an invalid index, any other a valid one at that row.
    for (qsizetype i = 0; i < old.size(); ++i) {
        QCOMPARE(old.at(i).isValid(), expected[size_t(i)] >= 0);
        if (expected[size_t(i)] >= 0)
            QCOMPARE(old.at(i).row(), expected[size_t(i)]);
    }
}

} // namespace

// Each test builds its own model, so nothing carries over between them. A slot ending in _data
// fills the table whose rows its namesake then runs through one by one.
class StoryListModelTest : public QObject {
    Q_OBJECT

private slots:
    // Stories that leave or arrive side by side do so as one run; of those that stay, the fewest
    // move; a card that would show something else changes.
    void replacement_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("removals");
        QTest::addColumn<int>("insertions");
        QTest::addColumn<int>("moves");

        QTest::newRow("first list") << ""
                                    << "abc" << 0 << 1 << 0;
        QTest::newRow("emptied") << "abc"
                                 << "" << 1 << 0 << 0;
        QTest::newRow("same stories") << "abc"
                                      << "abc" << 0 << 0 << 0;
        QTest::newRow("new stories on top") << "abc"
                                            << "xyabc" << 0 << 1 << 0;
        QTest::newRow("runs arrive") << "abc"
                                     << "xaybczz" << 0 << 3 << 0;
        QTest::newRow("a run leaves") << "abcdef"
                                      << "aef" << 1 << 0 << 0;
        // a, c and f leave from separate places, hence three removals.
        QTest::newRow("runs leave") << "abcdefg"
                                    << "bdeg" << 3 << 0 << 0;
        QTest::newRow("edited story moves to the top") << "abcde"
                                                       << "dabce" << 0 << 0 << 1;
        QTest::newRow("last to first") << "abcde"
                                       << "eabcd" << 0 << 0 << 1;
        QTest::newRow("first to last") << "abcde"
                                       << "bcdea" << 0 << 0 << 1;
        // a, c and e can keep their order, so only b and d have to move.
        QTest::newRow("swap") << "abcde"
                              << "adcbe" << 0 << 0 << 2;
        // In a full reversal just one story can stay put, so the other three of four move.
        QTest::newRow("reversed") << "abcd"
                                  << "dcba" << 0 << 0 << 3;
        // b leaves alone and d, e together: two removals. x and y arrive apart: two insertions.
        // The remaining a, c, f, g become g, a, c, f by moving g alone.
        QTest::newRow("everything at once") << "abcdefg"
                                            << "xgacyf" << 2 << 2 << 1;
        QTest::newRow("all replaced") << "abc"
                                      << "xyz" << 1 << 1 << 0;
        // The first a and b are matched to the new ones, so the second pair, rows 2 and 3, leaves
        // as one run.
        QTest::newRow("repeated id in the old list") << "abab"
                                                     << "ab" << 1 << 0 << 0;
        // The second a leaves, and the remaining a, b, b turns into b, a, b with one move.
        QTest::newRow("repeated ids, reordered") << "aabb"
                                                 << "bab" << 1 << 0 << 1;
        QTest::newRow("repeated id in the new list") << "ab"
                                                     << "aba" << 0 << 1 << 0;
        QTest::newRow("one story changed between shared ends") << "abcdefgh"
                                                               << "abcxefgh" << 1 << 1 << 0;
        // The second a goes from row 2 to row 3 and c from 3 to 2, which one move settles.
        QTest::newRow("repeated id after the shared start") << "abac"
                                                            << "abca" << 0 << 0 << 1;
        QTest::newRow("shared start and end meet") << "aba"
                                                   << "aa" << 1 << 0 << 0;
        QTest::newRow("story arrives between shared ends") << "abab"
                                                           << "abxab" << 0 << 1 << 0;
    }
    void replacement() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        StoryListModel list;
        // Filled before the tester and the spies are attached, so the signals of this first fill
        // are not counted.
        list.setStories(stories(before));
        QAbstractItemModelTester tester(&list,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy removals(&list, &QAbstractItemModel::rowsRemoved);
        QSignalSpy insertions(&list, &QAbstractItemModel::rowsInserted);
        QSignalSpy moves(&list, &QAbstractItemModel::rowsMoved);
        QSignalSpy changes(&list, &QAbstractItemModel::dataChanged);
        QSignalSpy counts(&list, &StoryListModel::countChanged);

        replaceAndCheck(list, stories(after), false);
        // A failed check in the helper does not end this function, so stop here rather than report
        // counts for a replacement that already went wrong.
        if (QTest::currentTestFailed())
            return;
        // QTEST compares with the named column of the current row. The columns hold int, so the
        // spy's size is cast to match.
        QTEST(int(removals.size()), "removals");
        QTEST(int(insertions.size()), "insertions");
        QTEST(int(moves.size()), "moves");
        // Both lists are built with the same title prefix, so no card that stays has anything new
        // to show.
        QCOMPARE(changes.size(), 0);
        // The count signal depends on the length alone: "all replaced" removes and inserts rows
        // but goes from 3 to 3 and sends none, while "everything at once" goes from 7 to 6 and
        // sends one.
        QCOMPARE(counts.size(), before.size() == after.size() ? 0 : 1);
    }

    void changedCardsChange() {
        StoryListModel list;
        list.setStories(stories("abcd"));
        QAbstractItemModelTester tester(&list,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy changes(&list, &QAbstractItemModel::dataChanged);
        QList<StoryNote> next = stories("abcd");
        next[1].title = "B renamed";
        next[2].status = Status::completed;
        // Row 3 changes only in its text, which must reach the stored story without a dataChanged.
        next[3].text = NoteText(QStringLiteral("a text no card shows"));

        list.setStories(next);

        // Rows 1 and 2 are neighbours, so one signal covers both; its first two arguments are the
        // top and bottom index of the range.
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.at(0).at(0).toModelIndex().row(), 1);
        QCOMPARE(changes.at(0).at(1).toModelIndex().row(), 2);
        QCOMPARE(list.data(list.index(1), StoryListModel::TitleRole).toString(), "B renamed");
        QCOMPARE(list.data(list.index(2), StoryListModel::StatusRole).toString(), "completed");
        QCOMPARE(list.stories().at(3).text.toString(), "a text no card shows");
    }

    void sameListAgainChangesNothing() {
        StoryListModel list;
        const QList<StoryNote> shown = stories("abc");
        list.setStories(shown);
        QSignalSpy anything(&list, &QAbstractItemModel::layoutChanged);
        QSignalSpy changes(&list, &QAbstractItemModel::dataChanged);
        QSignalSpy removals(&list, &QAbstractItemModel::rowsRemoved);
        list.setStories(shown);
        // An equal list built afresh: the model has to compare the stories' contents to see that
        // nothing changed.
        list.setStories(stories("abc"));
        QCOMPARE(anything.size() + changes.size() + removals.size(), 0);
        QCOMPARE(ids(list), ids(shown));
    }

    // Random replacements of lists of every size: shuffles, stories leaving and arriving, ids
    // repeated. Large ones reordered wholesale may start over (a reset), which the rows show.
    void randomReplacements_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("leaving");  // per cent
        QTest::addColumn<int>("arriving"); // per cent
        QTest::addColumn<int>("swaps");
        QTest::addColumn<int>("repeats");
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<bool>("resetAllowed");
        QTest::newRow("small shuffle") << 12 << 0 << 0 << 6 << 0 << 1u << false;
        QTest::newRow("small churn") << 12 << 30 << 30 << 3 << 0 << 2u << false;
        QTest::newRow("medium churn") << 300 << 20 << 20 << 10 << 0 << 3u << false;
        QTest::newRow("medium repeats") << 300 << 10 << 10 << 10 << 40 << 4u << false;
        QTest::newRow("medium reversal-like shuffle") << 300 << 0 << 0 << 300 << 0 << 5u << false;
        QTest::newRow("few changes in many") << 20000 << 0 << 0 << 3 << 0 << 6u << false;
        QTest::newRow("search narrows") << 20000 << 90 << 0 << 0 << 0 << 7u << true;
        // 300 per cent of 5000 adds 15000 stories, so the list grows to 20000.
        QTest::newRow("search widens") << 5000 << 0 << 300 << 0 << 0 << 8u << true;
        QTest::newRow("wholesale shuffle") << 20000 << 0 << 0 << 20000 << 0 << 9u << true;
    }
    void randomReplacements() {
        QFETCH(int, size);
        QFETCH(int, leaving);
        QFETCH(int, arriving);
        QFETCH(int, swaps);
        QFETCH(int, repeats);
        QFETCH(quint32, seed);
        QFETCH(bool, resetAllowed);
        // The fixed seed gives a table row the same lists on every run, so a failure can be
        // repeated.
        QRandomGenerator random(seed);
        QStringList before;
        // Without repeats the suffix "-i" keeps every id unique. With them, ids are drawn from
        // size / 2 numbers, so 300 stories share at most 150 ids. Only whether `repeats` is above
        // zero matters here.
        for (int i = 0; i < size; ++i)
            before << QString::number(random.bounded(repeats > 0 ? size / 2 : 1 << 30)) +
                          (repeats > 0 ? QString() : QStringLiteral("-%1").arg(i));
        QStringList after;
        for (const QString &id : before) {
            // The draw runs from 0 to 99, so 0 keeps every story and 30 drops those that draw 0 to
            // 29.
            if (int(random.bounded(100)) >= leaving)
                after << id;
        }
        // Multiplied in 64 bits before dividing, and rounded down: 12 stories at 30 per cent give
        // 3 arrivals.
        const int arrivals = int(qint64(size) * arriving / 100);
        // The + 1 lets a story land after the last row, and keeps the bound above zero when every
        // story has left. The "new-" prefix cannot match an old id, since those start with a
        // digit.
        for (int i = 0; i < arrivals; ++i)
            after.insert(random.bounded(after.size() + 1), QStringLiteral("new-%1").arg(i));
        // A swap needs two rows to choose from. Both draws may pick the same row, which leaves the
        // list as it is.
        for (int i = 0; i < swaps && after.size() > 1; ++i)
            after.swapItemsAt(random.bounded(after.size()), random.bounded(after.size()));

        StoryListModel list;
        list.setStories(stories(before));
        QAbstractItemModelTester tester(&list,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The prefix "U" gives every story that stays a new title, so the helper's title check
        // also proves that kept and moved rows were refreshed.
        replaceAndCheck(list, stories(after, QStringLiteral("U")), resetAllowed);
    }
};

// The model needs no window, so a core application without a GUI is enough to run these tests.
QTEST_GUILESS_MAIN(StoryListModelTest)
#include "tst_story_list_model.moc"
