/*
 * Checks the model behind the dashboard: when it reads Bear's library, what it keeps or drops, and
 * how its lists follow the query, the beat filter and moves. The tests on disk write a small
 * library, call refresh and compare the list, the signal counts and the number of copies made.
 * Those on background reading use HeldReads, which hands the model prepared answers and lets a
 * read finish only once the test has called complete. The others set the stories directly with
 * setNotes. Most tests lean on the clean-up between them, because a missing library is itself one
 * of the states they check.
 */
#include "store/LedeboardModel.h"
#include "story/StoryRules.h"
#include "support/BearLibrary.h"
#include "support/FakeBear.h"
#include "support/HeldReads.h"
#include "support/Moves.h"
#include "support/Patience.h"
#include "support/Stories.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <QTest>

#include <limits>

using namespace testsupport;
using BearDatabase::Access;

// Qt Test runs the private slots as tests and runs cleanup after each of them. A slot whose name
// ends in _data supplies the rows for the test of the same name. Signal counts matter as much as
// values here, since they tell an assignment from a step that was skipped.
class TestLedeboardModel : public QObject {
    Q_OBJECT

private slots:
    // The folder goes as well as the file, so the next test begins without a library and a refresh
    // there finds notInstalled. The check for leftover copies comes first and covers what the test
    // just run has left.
    void cleanup() {
        QCOMPARE(temporaryCopyFolders(), QStringList());
        QDir(QFileInfo(BearLibrary::defaultPath()).absolutePath()).removeRecursively();
    }

    // There is no library on disk here, yet access reads as available. That is the value before a
    // first check, so it shows that building a model looks at nothing.
    void startsEmptyWithoutReading() {
        LedeboardModel model;
        QVERIFY(model.notes().isEmpty());
        QCOMPARE(model.query(), QString());
        QCOMPARE(model.beatFilter(), std::optional<QString>());
        QCOMPARE(model.access(), Access::available);
        QVERIFY(!model.isSearching());
        for (Status status : allCases<Status>())
            QVERIFY(model.filteredNotes(status).isEmpty());
        QCOMPARE(&LedeboardModel::shared(), &LedeboardModel::shared());
    }

    // Observers hear of every assignment, also of an equal value.
    void notifiesOnEveryAssignment() {
        // No library exists in this test, so both refreshes take the path that assigns an empty
        // list.
        LedeboardModel model;
        QSignalSpy query(&model, &LedeboardModel::queryChanged);
        QSignalSpy beat(&model, &LedeboardModel::beatFilterChanged);
        QSignalSpy notes(&model, &LedeboardModel::notesChanged);
        QSignalSpy access(&model, &LedeboardModel::accessChanged);
        model.setQuery("x");
        model.setQuery("x");
        model.setBeatFilter(QString("europe"));
        model.setBeatFilter(QString("europe"));
        model.setNotes({});
        model.refresh();
        model.refresh();
        QCOMPARE(query.size(), 2);
        QCOMPARE(beat.size(), 2);
        // One from setNotes and one from each of the two refreshes, although the list was empty
        // before and after.
        QCOMPARE(notes.size(), 3);
        // Only a refresh assigns access; setNotes leaves it alone.
        QCOMPARE(access.size(), 2);
    }

    // Walks one model through missing, readable and refused. The list is filled only in the
    // readable state, and isListed tells an empty list that was read from one that was not.
    void refreshFollowsAccess() {
        LedeboardModel model;
        model.refresh();
        QCOMPARE(model.access(), Access::notInstalled);
        QVERIFY(model.notes().isEmpty());
        QVERIFY(!model.isListed());
        {
            // The inner scope ends the writer before the model reads the file.
            BearLibrary bear;
            bear.insertNote(note("A", "Vote", "#stories/completed", 1));
        }
        // Neither value matches the stored note. Both must outlive the refresh, and notes() must
        // still give A, because it holds the stories before filtering.
        model.setQuery("no such words");
        model.setBeatFilter(QString("gone"));
        model.refresh();
        QCOMPARE(model.access(), Access::available);
        QCOMPARE(ids(model.notes()), QStringList{"A"});
        QVERIFY(model.isListed());
        QCOMPARE(model.query(), QString("no such words"));
        QCOMPARE(model.beatFilter(), std::optional<QString>("gone"));

        // As root no file refuses this process: the access check stands in for one that does.
        model.setAccessCheck([] { return Access::accessDenied; });
        // The library is still there and was read a moment ago, but a refused check empties the
        // list without trying the file.
        model.refresh();
        QCOMPARE(model.access(), Access::accessDenied);
        QVERIFY(model.notes().isEmpty());
        QVERIFY(!model.isListed());
    }

    // A library whose files are as they were at the last whole read is not copied again; a
    // change, a move and a recently written library are.
    void unchangedLibraryIsNotReadAgain() {
        BearLibrary bear;
        bear.insertNote(note("A", "Vote", "#stories/in-progress", 1));
        bear.close();
        const QString path = BearLibrary::defaultPath();
        // Sets the files' age back so that they do not count as recently written. At age 0 each
        // refresh would copy them, as the end of this test shows, and the counts would prove
        // nothing.
        QVERIFY(setLibraryAge(path, 60));
        int copies = 0;
        // Counts the copies made of the library, which is how the test tells a real read from a
        // skipped one.
        BearDatabase::setCopyObserver([&] { ++copies; });
        LedeboardModel model;
        QSignalSpy notes(&model, &LedeboardModel::notesChanged);
        QSignalSpy access(&model, &LedeboardModel::accessChanged);
        model.refresh();
        QCOMPARE(copies, 1);
        model.refresh();
        model.refresh();
        QCOMPARE(copies, 1);
        // Three refreshes checked access three times but assigned the list once: a skipped read
        // leaves the list alone and sends no notesChanged.
        QCOMPARE(notes.size(), 1);
        QCOMPARE(access.size(), 3);
        QCOMPARE(ids(model.notes()), QStringList{"A"});

        // The content is the same; a different age is enough to make the files count as changed.
        QVERIFY(setLibraryAge(path, 30)); // written again
        model.refresh();
        QCOMPARE(copies, 2);
        model.refresh();
        QCOMPARE(copies, 2);

        FakeBear fakeBear; // takes the request, changes nothing
        // The move copies the library too, because the text it sends is taken from the note as it
        // is now and not from the list shown.
        QCOMPARE(moveAndWait(model, "A", Status::completed)->result, MoveOutcome::Result::moved);
        QCOMPARE(fakeBear.requests().size(), 1);
        QCOMPARE(copies, 3); // the note's current text
        model.refresh();
        // The files are as they were at the last read, but the move has made the list doubtful, so
        // this refresh copies again. The fake Bear stored nothing, so the story returns to in
        // progress.
        QCOMPARE(copies, 4);
        QCOMPARE(model.notes()[0].status, Status::inProgress);
        model.refresh();
        QCOMPARE(copies, 4);

        QVERIFY(setLibraryAge(path, 0)); // this very moment
        model.refresh();
        model.refresh();
        // Two more copies for two refreshes, 4 + 2: files written just now could change again
        // without looking different, so they are not skipped.
        QCOMPARE(copies, 6);
        // The observer refers to the local counter, so it is taken off before the counter goes out
        // of scope.
        BearDatabase::setCopyObserver({});
    }

    // A read that fails keeps the last good list and says why; the next good read clears it.
    void failedReadKeepsTheListAndSaysWhy() {
        const QString path = BearLibrary::defaultPath();
        {
            BearLibrary bear;
            bear.insertNote(note("A", "Vote", "#stories/in-progress", 1));
        }
        LedeboardModel model;
        model.refresh();
        QCOMPARE(ids(model.notes()), QStringList{"A"});
        QCOMPARE(model.readFailure(), QString());

        QFile file(path);
        // Overwrites the library with bytes that do not begin with SQLite's header, so the file
        // exists and opens but cannot be read as a database.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(file.write(QByteArray(8192, 'z')) == 8192);
        file.close();
        // With the files aged, the second refresh below cannot be put down to a recent write; only
        // the earlier failure explains it.
        QVERIFY(setLibraryAge(path, 60));
        QSignalSpy notes(&model, &LedeboardModel::notesChanged);
        QSignalSpy failure(&model, &LedeboardModel::readFailureChanged);
        int copies = 0;
        BearDatabase::setCopyObserver([&] { ++copies; });
        model.refresh();
        // Access and read failure are separate: the file may be read, but its content is no use.
        QCOMPARE(model.access(), Access::available);
        QCOMPARE(model.readFailure(), QString("file is not a database"));
        QCOMPARE(ids(model.notes()), QStringList{"A"});
        // The kept list is not assigned again, so views hear only of the failure.
        QCOMPARE(notes.size(), 0);
        QCOMPARE(failure.size(), 1);
        model.refresh(); // unchanged, but a failed read is always tried again
        QCOMPARE(copies, 2);
        BearDatabase::setCopyObserver({});

        {
            BearLibrary bear;
            bear.insertNote(note("B", "Budget", "#stories/completed", 2));
        }
        model.refresh();
        QCOMPARE(model.readFailure(), QString());
        QCOMPARE(ids(model.notes()), QStringList{"B"});
        // Two failed reads and the good one. The signal follows each of these reads, also when the
        // text is the same as before or is cleared.
        QCOMPARE(failure.size(), 3);

        // A missing library is not a failed read: the list is emptied instead of kept, and no
        // failure is shown.
        QVERIFY(QFile::remove(path));
        model.refresh();
        QCOMPARE(model.access(), Access::notInstalled);
        QCOMPARE(model.readFailure(), QString());
        QVERIFY(model.notes().isEmpty());
    }

    // The order of insertion is the row order. B, D and F share 30 and stay in that order, as do A
    // and E at 10. G at 20.5 comes before C at 20 although it was inserted later, so fractions of
    // a second count.
    void sortsNewestFirstKeepingRowOrderOnTies() {
        BearLibrary bear;
        for (const auto &[id, modified] : QList<std::pair<QString, double>>{
                 {"A", 10}, {"B", 30}, {"C", 20}, {"D", 30}, {"E", 10}, {"F", 30}, {"G", 20.5}})
            bear.insertNote(note(id, id, "#stories/in-progress", modified));
        bear.close();
        LedeboardModel model;
        model.refresh();
        QCOMPARE(ids(model.notes()), (QStringList{"B", "D", "F", "G", "C", "A", "E"}));
    }

    // Dates no calendar shows still sort by their value: infinities beyond every date, a NaN
    // (which SQLite stores as NULL, read as 0) among the rest.
    void sortsDatesOutsideTheCalendar() {
        // Infinities and NaN would upset a plain comparison or a conversion to a date, so the
        // order has to come from the stored number.
        const double inf = std::numeric_limits<double>::infinity();
        BearLibrary bear;
        for (const auto &[id, modified] :
             QList<std::pair<QString, double>>{{"ten", 10},
                                               {"minusInf", -inf},
                                               {"huge", 1e300},
                                               {"nan", std::numeric_limits<double>::quiet_NaN()},
                                               {"inf", inf},
                                               {"minusHuge", -1e300},
                                               {"alsoTen", 10}})
            bear.insertNote(note(id, id, "#stories/in-progress", modified));
        bear.close();
        LedeboardModel model;
        model.refresh();
        // The NaN comes back as 0 and so lands between the tens and -1e300. The two tens keep
        // their row order.
        QCOMPARE(ids(model.notes()),
                 (QStringList{"inf", "huge", "ten", "alsoTen", "nan", "minusHuge", "minusInf"}));
        // The largest value has no calendar date, so code that shows dates must be ready for an
        // invalid one.
        QVERIFY(!model.notes()[0].modifiedDateTime().isValid());
        QCOMPARE(model.notes()[4].modified, 0.0);
    }

    // Typing narrows the results one character at a time; deleting widens them again.
    void typingAndDeleting() {
        LedeboardModel model;
        model.setNotes({story("a", "Budget", "#stories/completed"),
                        story("b", "Bud", "#stories/completed"),
                        story("c", "Buddy", "#stories/in-progress")});
        // Each step depends on the one before. After "budgx" finds nothing, "budg" must find a
        // again, so a shorter query cannot be answered from the last results. "buddy" then narrows
        // the three matches of "bud" to c.
        const QList<std::pair<QString, QStringList>> steps{
            {"b", {"a", "b", "c"}},   {"bu", {"a", "b", "c"}}, {"bud", {"a", "b", "c"}},
            {"budg", {"a"}},          {"budgx", {}},           {"budg", {"a"}},
            {"bud", {"a", "b", "c"}}, {"buddy", {"c"}},        {"", {"a", "b", "c"}}};
        for (const auto &[typed, expected] : steps) {
            model.setQuery(typed);
            QCOMPARE(ids(model.searchResults()), expected);
        }
        model.setQuery("bud");
        // The query stays while the stories change. Matches remembered for the old list must go,
        // or d would be missed.
        model.setNotes({story("d", "Budget", "#stories/completed")});
        QCOMPARE(ids(model.searchResults()), QStringList{"d"});
    }

    // Each longer query is searched from where the shorter one occurred; a query that does not
    // extend the last one searches every text from its start again.
    void narrowingThenWidening() {
        LedeboardModel model;
        // In A the first match moves on as the query grows: "bud" is found at the first word,
        // "budg" at "budget" and "budgeta" only at "budgetary". A search that looked only at the
        // earlier position would lose the story.
        model.setNotes({story("A", "Notes", "#stories/completed bud, then budget, then budgetary"),
                        story("B", "Cab", "#stories/in-progress"),
                        story("C", "Bus", "#stories/in-progress cab"),
                        story("D", QStringLiteral("Caf\u00e9"),
                              QStringLiteral("#stories/completed e\u0301 bus"))});
        // The steps mix queries that extend the last one with queries that do not. "bus" after
        // "cabx" must bring back C and D, which the empty result before it had ruled out. "then
        // budgeta" must pass over the first "then b", which is followed by "budget,".
        const QList<std::pair<QString, QStringList>> steps{{"b", {"A", "B", "C", "D"}},
                                                           {"bu", {"A", "C", "D"}},
                                                           {"bud", {"A"}},
                                                           {"budg", {"A"}},
                                                           {"budgeta", {"A"}},
                                                           {"budgetx", {}},
                                                           {"b", {"A", "B", "C", "D"}},
                                                           {"ca", {"B", "C", "D"}},
                                                           {"cab", {"B", "C"}},
                                                           {"cabx", {}},
                                                           {"bus", {"C", "D"}},
                                                           {"then b", {"A"}},
                                                           {"then budgeta", {"A"}},
                                                           {"then", {"A"}}};
        for (const auto &[typed, expected] : steps) {
            model.setQuery(typed);
            QCOMPARE(ids(model.searchResults()), expected);
            // B and C are the stories in progress, so the column should hold as many as the
            // expected results contain. For "bu", which gives A, C and D, that is one.
            QCOMPARE(ids(model.filteredNotes(Status::inProgress)).size(),
                     qsizetype(expected.count("B") + expected.count("C")));
        }
    }

    // The lists follow every assignment of the query, the beat filter and the stories, and
    // every move; lists handed out earlier keep what they held.
    void listsFollowEveryChange() {
        LedeboardModel model;
        model.setNotes({story("A", "Budget", "#stories/in-progress", 3, "europe"),
                        story("B", "Budget vote", "#stories/completed", 2, "arts"),
                        story("C", "Other", "#stories/in-progress", 1)});
        model.setQuery("budget");
        // A copy of the list, kept to the end of the test to show that later moves and assignments
        // do not reach into it.
        const QList<StoryNote> held = model.searchResults();
        QCOMPARE(ids(held), (QStringList{"A", "B"}));
        QCOMPARE(ids(model.filteredNotes(Status::inProgress)), QStringList{"A"});

        model.setBeatFilter(QString("arts"));
        QCOMPARE(ids(model.searchResults()), QStringList{"B"});
        QCOMPARE(ids(model.filteredNotes(Status::inProgress)), QStringList{});
        model.setBeatFilter(std::nullopt);
        QCOMPARE(ids(model.searchResults()), (QStringList{"A", "B"}));

        // Shows the move in the list at once, without a read. The story must change column and
        // carry its new status in the search results too.
        model.showMove("A", Status::completed);
        QCOMPARE(ids(model.filteredNotes(Status::inProgress)), QStringList{});
        QCOMPARE(ids(model.filteredNotes(Status::completed)), (QStringList{"A", "B"}));
        QCOMPARE(model.searchResults()[0].status, Status::completed);

        // Every story passes: without a query, and with one that all of them match.
        model.setQuery("");
        // With no query and no beat the results equal the whole list, statuses included.
        QCOMPARE(model.searchResults(), model.notes());
        QCOMPARE(ids(model.filteredNotes(Status::completed)), (QStringList{"A", "B"}));
        model.showMove("B", Status::notStarted);
        QCOMPARE(ids(model.filteredNotes(Status::completed)), QStringList{"A"});
        QCOMPARE(ids(model.filteredNotes(Status::notStarted)), QStringList{"B"});
        // The letter occurs in each text, if only in the "#stories" tag, so this is a real search
        // that drops nothing. B's new status must show here as well.
        model.setQuery("E");
        QCOMPARE(ids(model.searchResults()), (QStringList{"A", "B", "C"}));
        QCOMPARE(ids(model.filteredNotes(Status::inProgress)), QStringList{"C"});
        QCOMPARE(model.searchResults()[1].status, Status::notStarted);

        model.setNotes({story("D", "Else", "#stories/in-progress")});
        QCOMPARE(ids(model.searchResults()), QStringList{"D"});
        QCOMPARE(ids(model.filteredNotes(Status::inProgress)), QStringList{"D"});
        QCOMPARE(ids(model.filteredNotes(Status::completed)), QStringList{});

        // A was moved and the stories were replaced since, yet the copy still has both stories
        // with their first statuses.
        QCOMPARE(ids(held), (QStringList{"A", "B"}));
        QCOMPARE(held[0].status, Status::inProgress);
        QCOMPARE(held[1].status, Status::completed);
    }

    // Each row gives a beat, a query, the ids expected in the in-progress column and the ids
    // expected across all statuses.
    void beatFilter_data() {
        QTest::addColumn<std::optional<QString>>("beat");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("inProgress");
        QTest::addColumn<QStringList>("all");
        QTest::newRow("none") << std::optional<QString>() << ""
                              << QStringList{"e1", "E2", "none", "c1"}
                              << QStringList{"e1", "E2", "none", "c1", "done"};
        // The beat "Europe" of E2 is a different beat from "europe", unlike in a text search,
        // where case is ignored.
        QTest::newRow("exact, case-sensitive") << std::optional<QString>("europe") << ""
                                               << QStringList{"e1"} << QStringList{"e1", "done"};
        // The filter spells the accent as a separate character and the story as a single one. Both
        // are the same text in Unicode, so c1 must pass.
        QTest::newRow("canonically equivalent") << std::optional(QStringLiteral("cafe\u0301")) << ""
                                                << QStringList{"c1"} << QStringList{"c1"};
        // Both conditions must hold. The beat leaves e1 and done, the query leaves only done, and
        // done is completed, so the in-progress column is empty.
        QTest::newRow("with a query")
            << std::optional<QString>("europe") << "vote" << QStringList{} << QStringList{"done"};
    }
    void beatFilter() {
        QFETCH(std::optional<QString>, beat);
        QFETCH(QString, query);
        QFETCH(QStringList, inProgress);
        QFETCH(QStringList, all);
        LedeboardModel model;
        model.setNotes({story("e1", "a", "#stories/in-progress", 5, "europe"),
                        story("E2", "b", "#stories/in-progress", 4, "Europe"),
                        story("none", "c", "#stories/in-progress", 3),
                        story("c1", "d", "#stories/in-progress", 2, QStringLiteral("caf\u00e9")),
                        story("done", "Vote", "#stories/completed", 1, "europe")});
        model.setBeatFilter(beat);
        model.setQuery(query);
        QCOMPARE(ids(model.filteredNotes(Status::inProgress)), inProgress);
        QCOMPARE(ids(model.searchResults()), all);
    }

    // The default beats come first, then the others in the order the stories first use them:
    // "arts", "Europe" and the accented one. "europe" adds nothing because it is among the
    // defaults, while "Europe" counts as another beat. Of two equivalent spellings the first one
    // met is kept.
    void availableBeats() {
        LedeboardModel model;
        QCOMPARE(model.availableBeats(), defaultBeats());
        model.setNotes({story("1", "a", "#stories/completed", 9, "europe"),
                        story("2", "b", "#stories/completed", 8, "arts"),
                        story("3", "c", "#stories/completed", 7, "Europe"),
                        story("4", "d", "#stories/completed", 6, "arts"),
                        story("5", "e", "#stories/completed", 5, QStringLiteral("caf\u00e9")),
                        story("6", "f", "#stories/completed", 4, QStringLiteral("cafe\u0301"))});
        QCOMPARE(model.availableBeats(),
                 (defaultBeats() + QStringList{"arts", "Europe", QStringLiteral("caf\u00e9")}));
    }

    // Where ids repeat, the first story in the list wins. Ids are compared with their case, and an
    // unknown id gives no value.
    void noteWithId() {
        LedeboardModel model;
        model.setNotes({story("A", "first", "#stories/completed"),
                        story("A", "second", "#stories/completed"), story("B", "b", "")});
        QCOMPARE(model.noteWithId("A")->title, QString("first"));
        QCOMPARE(model.noteWithId("a"), std::optional<StoryNote>());
        QCOMPARE(model.noteWithId("Z"), std::optional<StoryNote>());
    }

    // After a read the reading thread indexes the stories; searches answer the same before and
    // after, a list set from outside drops the index, and a newer read's list waits for its own.
    void searchIndexFollowsTheReads() {
        QVERIFY(writeSettledLibrary());
        const QString path = BearLibrary::defaultPath();
        LedeboardModel model;
        const QList<StoryNote> first{story("A", "Budget vote", "#stories/in-progress\nbudget"),
                                     story("B", "Caf\u00e9", "#stories/completed\nthe BUDGET"),
                                     story("C", "Rota", "#stories/not-started\nbudgie")};
        HeldReads reads(model, {first, QList{story("D", "Budgets", "#stories/completed")}});
        QSignalSpy indexed(&model, &LedeboardModel::searchIndexed);
        // Capitals and surrounding spaces must not matter: this finds the same stories as "budget"
        // would. C has only "budgie" and stays out.
        model.setQuery(" BUDGET ");
        // Called before the request, so the first read does not wait.
        reads.complete();
        model.requestRefresh();
        QTRY_VERIFY_WITH_TIMEOUT(!model.isReading(), testsupport::patienceMs);
        // Taken as soon as the list is in, whether or not the index is ready, and compared below
        // with the answer once it is.
        const QStringList read = ids(model.searchResults());
        QCOMPARE(read, (QStringList{"A", "B"}));
        QTRY_VERIFY_WITH_TIMEOUT(model.isSearchIndexed(), testsupport::patienceMs);
        QCOMPARE(indexed.size(), 1);
        QCOMPARE(ids(model.searchResults()), read);
        QCOMPARE(model.searchResultCount(), 2);
        QCOMPARE(model.filteredCount(Status::completed), 1);
        model.setQuery("budgi");
        QCOMPARE(ids(model.searchResults()), QStringList{"C"});

        // A new age makes the files count as changed; otherwise the request would start no read.
        QVERIFY(setLibraryAge(path, 30));
        model.requestRefresh();
        QTRY_COMPARE_WITH_TIMEOUT(reads.started(), 2, testsupport::patienceMs);
        QVERIFY(model.isSearchIndexed()); // the list read first is still shown
        reads.complete();
        QTRY_VERIFY_WITH_TIMEOUT(!model.isReading(), testsupport::patienceMs);
        QCOMPARE(ids(model.notes()), QStringList{"D"});
        QTRY_VERIFY_WITH_TIMEOUT(model.isSearchIndexed(), testsupport::patienceMs);
        model.setQuery("budget");
        QCOMPARE(ids(model.searchResults()), QStringList{"D"});

        // The index belongs to the list that was read. Used with this one it would search the
        // wrong texts, so the model goes back to searching without it.
        model.setNotes(first);
        QVERIFY(!model.isSearchIndexed());
        QCOMPARE(ids(model.searchResults()), (QStringList{"A", "B"}));
    }

    // A read that completes after a newer one was asked for is dropped; the requests made while
    // a read runs start one read after it, and only that read's list is assigned.
    void newestReadWins() {
        QVERIFY(writeSettledLibrary());
        const QString path = BearLibrary::defaultPath();
        LedeboardModel model;
        HeldReads reads(model, {QList{story("OLD", "Old", "#stories/completed")},
                                QList{story("NEW", "New", "#stories/completed")}});
        QSignalSpy notes(&model, &LedeboardModel::notesChanged);
        QSignalSpy access(&model, &LedeboardModel::accessChanged);

        model.requestRefresh();
        QTRY_COMPARE_WITH_TIMEOUT(reads.started(), 1, testsupport::patienceMs);
        QVERIFY(model.isReading());
        // Access is checked during the request itself, so the count rises while the read is still
        // held.
        QCOMPARE(access.size(), 1); // checked when asked, as before
        // The two requests fall within the first read. Each sees changed files, so the list being
        // read is already out of date.
        for (int age : {30, 20}) {
            QVERIFY(setLibraryAge(path, age)); // Bear writes while the first read runs
            model.requestRefresh();
        }
        QCOMPARE(access.size(), 3);
        reads.complete();
        QTRY_COMPARE_WITH_TIMEOUT(reads.started(), 2, testsupport::patienceMs);
        // The first read has ended, but OLD is not assigned even for a moment, and the model still
        // counts as reading because the next read follows at once.
        QCOMPARE(notes.size(), 0);
        QVERIFY(model.notes().isEmpty());
        QVERIFY(model.isReading());

        reads.complete();
        QTRY_VERIFY_WITH_TIMEOUT(!model.isReading(), testsupport::patienceMs);
        QCOMPARE(notes.size(), 1);
        QCOMPARE(ids(model.notes()), QStringList{"NEW"});
        // Three requests led to two reads: the two made during the first read share one.
        QCOMPARE(reads.started(), 2);
    }

    // Each completed read assigns the list once, or keeps it and says why it failed; unchanged
    // files start no read, and a failed read is always tried again.
    void oneAssignmentPerCompletedRead() {
        QVERIFY(writeSettledLibrary());
        const QString path = BearLibrary::defaultPath();
        LedeboardModel model;
        HeldReads reads(model, {QList{story("A", "Vote", "#stories/in-progress")},
                                ReadFailure{QStringLiteral("file is not a database")},
                                QList{story("B", "Budget", "#stories/completed")}});
        QSignalSpy notes(&model, &LedeboardModel::notesChanged);
        QSignalSpy reading(&model, &LedeboardModel::readingChanged);
        // Lets three reads through in advance, since this test is about their results and not
        // their timing.
        reads.complete(3);

        model.requestRefresh();
        QTRY_VERIFY_WITH_TIMEOUT(!model.isReading(), testsupport::patienceMs);
        QCOMPARE(notes.size(), 1);
        // Once when the read began and once when it ended.
        QCOMPARE(reading.size(), 2);
        QCOMPARE(ids(model.notes()), QStringList{"A"});

        model.requestRefresh(); // nothing written since
        QVERIFY(!model.isReading());
        QCOMPARE(reads.started(), 1);

        // Changed files bring on the second read, which gives the prepared failure: the list stays
        // at A and notesChanged stays at one.
        QVERIFY(setLibraryAge(path, 30));
        model.requestRefresh();
        QTRY_VERIFY_WITH_TIMEOUT(!model.isReading(), testsupport::patienceMs);
        QCOMPARE(reads.started(), 2);
        QCOMPARE(notes.size(), 1);
        QCOMPARE(model.readFailure(), QString("file is not a database"));
        QCOMPARE(ids(model.notes()), QStringList{"A"});

        // The files have not changed since the last read. It starts anyway because that read
        // failed.
        model.requestRefresh();
        QTRY_VERIFY_WITH_TIMEOUT(!model.isReading(), testsupport::patienceMs);
        QCOMPARE(reads.started(), 3);
        QCOMPARE(notes.size(), 2);
        QCOMPARE(model.readFailure(), QString());
        QCOMPARE(ids(model.notes()), QStringList{"B"});
    }

    // A move makes the next refresh read, even of unchanged files, and drops the read under way:
    // it began before the move and would undo it on screen.
    void moveForcesTheNextRead() {
        QVERIFY(writeSettledLibrary());
        const QString path = BearLibrary::defaultPath();
        const StoryNote stored = story("A", "Vote", "#stories/in-progress");
        LedeboardModel model;
        HeldReads reads(model, {QList{stored}, QList{stored}, QList{stored}});
        reads.complete();
        model.requestRefresh();
        QTRY_VERIFY_WITH_TIMEOUT(!model.isReading(), testsupport::patienceMs);
        // Made after the first read, so it counts only the two moves and the last read.
        QSignalSpy notes(&model, &LedeboardModel::notesChanged);

        model.showMove("A", Status::completed);
        QCOMPARE(notes.size(), 1);
        model.requestRefresh();
        QTRY_COMPARE_WITH_TIMEOUT(reads.started(), 2, testsupport::patienceMs);
        // The second read is held at this point, and its list still has the story in progress.
        model.showMove("A", Status::notStarted);
        reads.complete();
        QTRY_VERIFY_WITH_TIMEOUT(!model.isReading(), testsupport::patienceMs);
        // Two moves and no read: the list of the held read was dropped, so the story stays where
        // it was last put.
        QCOMPARE(notes.size(), 2);
        QCOMPARE(model.notes()[0].status, Status::notStarted);

        // The dropped read does not count as having caught up with the move, so this request has
        // to read again.
        model.requestRefresh();
        QVERIFY(model.isReading());
        QTRY_COMPARE_WITH_TIMEOUT(reads.started(), 3, testsupport::patienceMs);
        reads.complete();
        QTRY_VERIFY_WITH_TIMEOUT(!model.isReading(), testsupport::patienceMs);
        QCOMPARE(notes.size(), 3);
        // The prepared list has the old status, as if Bear had not stored the move. A read begun
        // after the move is believed over what the screen showed.
        QCOMPARE(model.notes()[0].status, Status::inProgress);
        // A whole read with no move since makes skipping possible again.
        model.requestRefresh();
        QVERIFY(!model.isReading());
        QCOMPARE(reads.started(), 3);
        QVERIFY(QFile::exists(path));
    }

    // Losing access empties the list at once and drops the read under way.
    void lostAccessDropsTheReadUnderWay() {
        QVERIFY(writeSettledLibrary());
        LedeboardModel model;
        HeldReads reads(model, {QList{story("A", "Vote", "#stories/in-progress")}});
        QSignalSpy notes(&model, &LedeboardModel::notesChanged);
        model.requestRefresh();
        QTRY_COMPARE_WITH_TIMEOUT(reads.started(), 1, testsupport::patienceMs);
        // Removed while the read is held, so the next request finds no library before the read can
        // deliver its list.
        QVERIFY(QFile::remove(BearLibrary::defaultPath()));
        model.requestRefresh();
        QCOMPARE(model.access(), Access::notInstalled);
        QCOMPARE(notes.size(), 1);
        // Lets the held read end. Its story must not come back into the emptied list, so the count
        // stays at one.
        reads.complete();
        QTRY_VERIFY_WITH_TIMEOUT(!model.isReading(), testsupport::patienceMs);
        QCOMPARE(notes.size(), 1);
        QVERIFY(model.notes().isEmpty());
    }

    void scheduledRefreshes() {
        LedeboardModel model;
        QSignalSpy access(&model, &LedeboardModel::accessChanged);
        model.scheduleRefresh();
        model.scheduleRefresh();
        model.scheduleRefresh();
        // Handles what is due now. No refresh has happened yet, so scheduling one means a wait and
        // not just a turn of the event loop.
        QCoreApplication::processEvents();
        QCOMPARE(access.size(), 0);
        // Scheduled refreshes are not merged: three calls give three access checks.
        QTRY_COMPARE_WITH_TIMEOUT(access.size(), 3, testsupport::patienceMs);
        QCOMPARE(model.access(), Access::notInstalled);

        // A model gone before its refresh is due is simply not refreshed.
        auto *gone = new LedeboardModel;
        gone->scheduleRefresh();
        delete gone;
        // Scheduled after the deleted model's refresh, so waiting for this one also gives that one
        // time to come due.
        model.scheduleRefresh();
        QTRY_COMPARE_WITH_TIMEOUT(access.size(), 4, testsupport::patienceMs);
    }
};

// Provides main with an application object, whose event loop the timers and the results from the
// reading thread need.
QTEST_MAIN(TestLedeboardModel)
#include "tst_ledeboardmodel.moc"
