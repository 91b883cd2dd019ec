// The dashboard's logic without a window: what it lists, counts and says for a given model.

#include "dashboard/CardDate.h"
#include "dashboard/DashboardController.h"
#include "dashboard/StoryListModel.h"
#include "shortcuts/ShortcutsStore.h"
#include "store/LedeboardModel.h"
#include "support/Stories.h"
#include "support/StoryListIds.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <limits>

using testsupport::ids;
using testsupport::story;

namespace {

// Newest first, as the model keeps them.
QList<StoryNote> library() {
    // The first letter of each id gives the status: p in progress, n not started, c completed. The
    // counts below rest on this mix: "budget" is in the titles of p1 and p3 but only in the text
    // of n1, p3 has no beat, and "arts" belongs to c2 alone.
    return {
        story("p1", "Budget vote", Status::inProgress, "uk-politics", 60),
        story("p2", "Royal tour", Status::inProgress, "uk-royals", 50),
        story("p3", "Budget leaks", Status::inProgress, std::nullopt, 40),
        story("n1", "Defence review", Status::notStarted, "defense", 30, "budgetary pressure"),
        story("c1", "Election night", Status::completed, "uk-politics", 20),
        story("c2", "Arts funding", Status::completed, "arts", 10),
    };
}

// A segment without a "text" entry comes out as an empty string, so it shows up as a mismatch in
// the comparison and is not skipped.
QStringList segmentTexts(const DashboardController &controller) {
    QStringList texts;
    for (const QVariant &segment : controller.segments())
        texts << segment.toMap().value("text").toString();
    return texts;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row.
class DashboardLogicTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test and again before each row of a table, so a query, beat
    // or status set in one case does not reach the next. The controller comes last because it is
    // built on the other two.
    void init() {
        model = std::make_unique<LedeboardModel>();
        model->setNotes(library());
        store = std::make_unique<ShortcutsStore>();
        controller = std::make_unique<DashboardController>(*model, *store);
    }

    void headerFollowsFilters_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("beat");
        QTest::addColumn<QString>("inProgressLine");
        QTest::addColumn<QStringList>("segments");

        // The two spaces between label and number are part of the expected text.
        const QStringList all{"Not Started  1", "In Progress  3", "Completed  2"};
        QTest::newRow("no filter") << ""
                                   << ""
                                   << "3 in progress" << all;
        QTest::newRow("beat") << ""
                              << "uk-politics"
                              << "1 in progress"
                              << QStringList{"Not Started  0", "In Progress  1", "Completed  1"};
        // Outer spaces and case do not count. The query finds p1 and p3 by title and n1 by its
        // text, hence 1, 2 and 0.
        QTest::newRow("query in titles and text")
            << "  BUDGET "
            << ""
            << "2 in progress" << QStringList{"Not Started  1", "In Progress  2", "Completed  0"};
        // Both filters must hold: p3 matches the query but has no beat, so only p1 is left.
        QTest::newRow("query and beat")
            << "budget"
            << "uk-politics"
            << "1 in progress" << QStringList{"Not Started  0", "In Progress  1", "Completed  0"};
        // Only c2 has this beat. At zero the line is empty and does not read "0 in progress",
        // while the segments still show their zeros.
        QTest::newRow("nothing in progress: no line")
            << ""
            << "arts"
            << "" << QStringList{"Not Started  0", "In Progress  0", "Completed  1"};
        QTest::newRow("blank query counts everything") << " \n\t"
                                                       << ""
                                                       << "3 in progress" << all;
    }
    void headerFollowsFilters() {
        QFETCH(QString, query);
        QFETCH(QString, beat);
        model->setQuery(query);
        // An empty beat in the table stands for no filter, which the model takes as nullopt.
        model->setBeatFilter(beat.isEmpty() ? std::nullopt : std::optional(beat));
        // QTEST reads the expected value from the named column itself, so these columns need no
        // QFETCH.
        QTEST(controller->inProgressLine(), "inProgressLine");
        QTEST(segmentTexts(*controller), "segments");
    }

    void inProgressLineReadsOne() {
        // The wording stays the same for one story, unlike the result summary, which switches
        // between "result" and "results".
        model->setNotes({story("a", "Only one", Status::inProgress)});
        QCOMPARE(controller->inProgressLine(), "1 in progress");
    }

    void resultSummary_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("summary");
        QTest::newRow("none") << "zzz"
                              << "0 results across all statuses";
        QTest::newRow("one") << "royal"
                             << "1 result across all statuses";
        // The three are p1, p3 and n1, so the count spans statuses and is not limited to the
        // selected one.
        QTest::newRow("several") << "budget"
                                 << "3 results across all statuses";
    }
    void resultSummary() {
        QFETCH(QString, query);
        model->setQuery(query);
        // A query counts as searching even when it finds nothing, as in the "zzz" row.
        QVERIFY(controller->isSearching());
        QTEST(controller->resultSummary(), "summary");
    }

    void emptyStateText_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("text");
        QTest::newRow("not started") << "notStarted"
                                     << ""
                                     << "No not started stories";
        QTest::newRow("in progress") << "inProgress"
                                     << ""
                                     << "No in progress stories";
        QTest::newRow("completed") << "completed"
                                   << ""
                                   << "No completed stories";
        QTest::newRow("searching") << "completed"
                                   << "nothing matches"
                                   << "No matching stories";
    }
    // The library has stories in every status, so the text is read here while the list may well
    // have rows. It depends on the selected status and on whether a search is on, not on the list
    // being empty.
    void emptyStateText() {
        QFETCH(QString, status);
        QFETCH(QString, query);
        controller->setSelectedStatus(status);
        model->setQuery(query);
        QTEST(controller->emptyStateText(), "text");
    }

    void displayedListSwitchesWithSearch() {
        QCOMPARE(controller->selectedStatus(), "inProgress");
        QCOMPARE(ids(*controller->displayedNotes()), (QStringList{"p1", "p2", "p3"}));

        controller->setSelectedStatus("completed");
        QCOMPARE(ids(*controller->displayedNotes()), (QStringList{"c1", "c2"}));

        model->setQuery("budget"); // every status, in the model's order
        QCOMPARE(ids(*controller->displayedNotes()), (QStringList{"p1", "p3", "n1"}));
        controller->setSelectedStatus("notStarted"); // the selection changes, the results stay
        QCOMPARE(ids(*controller->displayedNotes()), (QStringList{"p1", "p3", "n1"}));

        // A blank query ends the search. The status chosen while the results were showing now
        // takes effect, so the list goes to n1 and not back to the completed stories.
        model->setQuery("   ");
        QCOMPARE(ids(*controller->displayedNotes()), (QStringList{"n1"}));
    }

    // The views name the statuses by the controller's enumeration.
    void statusIsSelectedByItsViewName_data() {
        QTest::addColumn<DashboardController::StoryStatus>("status");
        QTest::addColumn<QString>("rawValue");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("not started")
            << DashboardController::NotStarted << "notStarted" << QStringList{"n1"};
        QTest::newRow("in progress")
            << DashboardController::InProgress << "inProgress" << QStringList{"p1", "p2", "p3"};
        QTest::newRow("completed")
            << DashboardController::Completed << "completed" << QStringList{"c1", "c2"};
    }
    void statusIsSelectedByItsViewName() {
        QFETCH(DashboardController::StoryStatus, status);
        QFETCH(QString, rawValue);
        QFETCH(QStringList, listed);
        // Start from a status other than the target, or the row for in progress, the initial
        // selection, would have nothing to change. The spy is made afterwards so that it does not
        // count this step.
        controller->setSelectedStatus(rawValue == "completed" ? "notStarted" : "completed");
        QSignalSpy spy(controller.get(), &DashboardController::selectedStatusChanged);
        controller->selectStatus(status);
        QCOMPARE(controller->selectedStatus(), rawValue);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(ids(*controller->displayedNotes()), listed);
    }

    void unknownStatusIsIgnored() {
        QSignalSpy spy(controller.get(), &DashboardController::selectedStatusChanged);
        // Status names are matched by exact case, so the capital C makes this an unknown name: the
        // selection stays and no signal goes out.
        controller->setSelectedStatus("Completed");
        QCOMPARE(controller->selectedStatus(), "inProgress");
        QCOMPARE(spy.count(), 0);
    }

    void toggleSearchClearsQueryWhenHiding() {
        controller->toggleSearch();
        QVERIFY(controller->searchVisible());
        model->setQuery("budget");
        // Hiding the row also drops the query, otherwise the list would stay filtered by a search
        // the user can no longer see.
        controller->toggleSearch();
        QVERIFY(!controller->searchVisible());
        QCOMPARE(model->query(), QString());
        controller->toggleSearch();
        model->setQuery("royal");
        controller->clearQuery(); // the row stays
        QVERIFY(controller->searchVisible());
        QCOMPARE(model->query(), QString());
    }

    // Each change tells the views what it changes and nothing more: a keystroke re-reads the
    // query's properties and the counts, not the library's state or the beat menu.
    void eachChangeTellsWhatItChanges_data() {
        QTest::addColumn<QString>("change");
        // The names must stand in the order in which the test walks its spies (libraryState,
        // query, counts, beatMenu), because the two lists are compared in order.
        QTest::addColumn<QStringList>("told");
        QTest::newRow("a keystroke") << "query" << QStringList{"query", "counts"};
        QTest::newRow("a beat chosen") << "beat" << QStringList{"counts", "beatMenu"};
        QTest::newRow("another status") << "status" << QStringList{"counts"};
        QTest::newRow("a new list") << "notes" << QStringList{"counts", "beatMenu"};
        QTest::newRow("another library")
            << "library" << QStringList{"libraryState", "counts", "beatMenu"};
    }
    void eachChangeTellsWhatItChanges() {
        QFETCH(QString, change);
        QFETCH(QStringList, told);
        // The spies are made after init, so they hear only the change under test. The signal for
        // the selected status is not among them, which is why the status row expects the counts
        // alone.
        QSignalSpy libraryState(controller.get(), &DashboardController::libraryStateChanged);
        QSignalSpy query(controller.get(), &DashboardController::queryChanged);
        QSignalSpy counts(controller.get(), &DashboardController::countsChanged);
        QSignalSpy beatMenu(controller.get(), &DashboardController::beatMenuChanged);
        // The query, beat and status go in through the controller, the list and the library
        // through the model, so changes made behind the controller's back must reach the views
        // too. A change name that is not listed falls to the last branch.
        if (change == "query")
            controller->setQuery("royal");
        else if (change == "beat")
            controller->chooseBeat("arts");
        else if (change == "status")
            controller->setSelectedStatus("completed");
        else if (change == "notes")
            model->setNotes(library().mid(1));
        else
            model->useNewLibrary("Now reading another library");
        QStringList heard;
        // The first entry spells out std::pair to fix the element type, and the bare braces after
        // it convert to that type. The spies go in by pointer because they cannot be copied.
        for (const auto &[name, spy] : {std::pair{"libraryState", &libraryState},
                                        {"query", &query},
                                        {"counts", &counts},
                                        {"beatMenu", &beatMenu}}) {
            // Being told twice counts the same as once: the test asks which signals came, not how
            // often.
            if (!spy->isEmpty())
                heard << name;
        }
        QCOMPARE(heard, told);
        // Only this row sets a query. It must arrive in the model, read back from the controller
        // and narrow the list to p2.
        if (change == "query") {
            QCOMPARE(model->query(), "royal");
            QCOMPARE(controller->query(), "royal");
            QCOMPARE(ids(*controller->displayedNotes()), QStringList{"p2"});
        }
    }

    void beatMenu() {
        QVariantList items = controller->beatMenuItems();
        // The notes also carry uk-politics, uk-royals and defense, but these are already among the
        // defaults and add no second entry.
        QCOMPARE(items.size(), 1 + 11 + 1); // All Beats, the defaults, then "arts" from a note
        QCOMPARE(items.first().toMap().value("title").toString(), "All Beats");
        QVERIFY(items.first().toMap().value("checked").toBool());
        QCOMPARE(items.last().toMap().value("beat").toString(), "arts");
        QCOMPARE(items.at(3).toMap().value("title").toString(), "UK-Politics");
        QCOMPARE(controller->beatMenuSymbol(), "tag");
        QCOMPARE(controller->beatMenuTooltip(), "Filter by beat");

        controller->chooseBeat("uk-politics");
        items = controller->beatMenuItems();
        // Gathering every checked title proves that exactly one entry is checked, and so that All
        // Beats has lost its mark.
        QStringList checked;
        for (const QVariant &item : items)
            if (item.toMap().value("checked").toBool())
                checked << item.toMap().value("title").toString();
        QCOMPARE(checked, QStringList{"UK-Politics"});
        QCOMPARE(controller->beatMenuSymbol(), "tag.fill");
        QCOMPARE(controller->beatMenuTooltip(), "Beat: UK-Politics");
        QVERIFY(controller->isBeatFilterSet());

        controller->chooseAllBeats();
        QCOMPARE(model->beatFilter(), std::nullopt);
        QVERIFY(controller->beatMenuItems().first().toMap().value("checked").toBool());
    }

    void beatMenuWithoutStories() {
        model->setNotes({});
        // With no notes "arts" goes, leaving All Beats and the 11 defaults.
        QCOMPARE(controller->beatMenuItems().size(), 12);
    }

    void shortcutsFollowTheStore() {
        QCOMPARE(controller->viewInProgressShortcut(), "Ctrl+2");
        QCOMPARE(controller->refreshShortcut(), "Ctrl+R");
        QSignalSpy spy(controller.get(), &DashboardController::shortcutsChanged);
        // The two flags that are set read as Ctrl and Shift in the text expected below.
        store->setHotkey(Hotkey{"P", true, false, false, true}, HotkeyAction::viewInProgress);
        // One change may be announced more than once, so only a lower bound is checked.
        QVERIFY(spy.count() >= 1);
        QCOMPARE(controller->viewInProgressShortcut(), "Ctrl+Shift+P");
        store->setHotkey(Hotkey{"", true, false, false, false}, HotkeyAction::refresh);
        QCOMPARE(controller->refreshShortcut(), QString());
    }

    void listKeepsIdentityOfStayingStories() {
        StoryListModel list;
        // The tester watches the model's signals through all the updates below and fails the test
        // if they do not agree with its rows.
        QAbstractItemModelTester tester(&list);
        list.setStories({story("a", "A", Status::inProgress), story("b", "B", Status::inProgress),
                         story("c", "C", Status::inProgress)});
        // A persistent index follows its row through moves but turns invalid when the row is
        // removed or the model is reset. It therefore shows whether b was kept or rebuilt.
        const QPersistentModelIndex b = list.index(1);
        QSignalSpy removed(&list, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);

        // From a, b, c to d, b, a: c goes, d comes, and a and b change places. The swap must not
        // show up as a removal and an insertion, so each count below stays at 1.
        list.setStories({story("d", "D", Status::inProgress),
                         story("b", "B renamed", Status::inProgress),
                         story("a", "A", Status::inProgress)});
        QCOMPARE(ids(list), (QStringList{"d", "b", "a"}));
        QCOMPARE(removed.count(), 1);  // c
        QCOMPARE(inserted.count(), 1); // d
        QVERIFY(b.isValid());
        QCOMPARE(b.row(), 1);
        // A story is recognised by its id, so a new title updates the kept row.
        QCOMPARE(b.data(StoryListModel::TitleRole).toString(), "B renamed");

        list.setStories({});
        QCOMPARE(list.count(), 0);
    }

    void cardDate_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::newRow("en_US") << "en_US"
                               << "Mar 5";
        QTest::newRow("en_GB") << "en_GB"
                               << "5 Mar";
        QTest::newRow("de_DE") << "de_DE"
                               << "5. M\u00e4rz";
    }
    void cardDate() {
        QFETCH(QString, locale);
        // At noon UTC it is still 5 March in zones from UTC-12 to just short of UTC+12, so a
        // conversion to local time there leaves the day alone.
        const QDateTime noonUtc(QDate(2024, 3, 5), QTime(12, 0), Qt::UTC);
        QTEST(cardDateText(noonUtc, locale), "text");
    }

    // A date no calendar shows gives the card no date text.
    void cardDateOfNoDate_data() {
        QTest::addColumn<double>("modified");
        QTest::addColumn<bool>("shown");
        QTest::newRow("a date") << 731521620.0 << true;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << false;
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << false;
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << false;
        // Taken as seconds, 4e11 is about 12,700 years. These last two rows are finite numbers, so
        // a check for infinity and NaN alone would let them through.
        QTest::newRow("beyond 10,000 years") << 4e11 << false;
        QTest::newRow("before 10,000 years ago") << -4e11 << false;
    }
    void cardDateOfNoDate() {
        QFETCH(double, modified);
        QFETCH(bool, shown);
        StoryListModel list;
        // The value goes in as the story's modified time and comes out through the model's date
        // role, so the whole path to the card is covered.
        list.setStories({story("a", "A", Status::completed, std::nullopt, modified)});
        const QString text = list.data(list.index(0), StoryListModel::DateTextRole).toString();
        QCOMPARE(text, shown ? QStringLiteral("Mar 7") : QString());
        // The formatting function gives no text for a null date either, whichever row is running.
        QCOMPARE(cardDateText(QDateTime(), "en_US"), QString());
    }

private:
    // Members are destroyed in reverse order, so at the end the controller goes before the store
    // and the model it works on. Keep it declared last.
    std::unique_ptr<LedeboardModel> model;
    std::unique_ptr<ShortcutsStore> store;
    std::unique_ptr<DashboardController> controller;
};

// This supplies main with an application object and runs the slots. The moc output is included
// below because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(DashboardLogicTest)
#include "tst_dashboard_logic.moc"
