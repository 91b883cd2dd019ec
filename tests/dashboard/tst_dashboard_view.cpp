// The dashboard as a person sees and uses it: a Bear-shaped library, a window, clicks and keys.

#include "DashboardHost.h"

#include "dashboard/DashboardController.h"
#include "platform/UrlOpener.h"
#include "reader/BearDatabase.h"
#include "settings/AppSettings.h"
#include "shortcuts/ShortcutsStore.h"
#include "store/LedeboardModel.h"
#include "support/BearLibrary.h"
#include "support/FakeBear.h"
#include "support/KeyboardFocus.h"
#include "support/ManualNoticeTimer.h"
#include "support/Patience.h"
#include "support/QuickItems.h"
#include "support/StandInOpener.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTextOption>
#include <QWheelEvent>
#include <QtQuickTest/quicktest.h>

#include <limits>

using testsupport::BearLibrary;
using testsupport::FakeBear;
using testsupport::note;
using testsupport::sceneRect;
using testsupport::shown;
using testsupport::text;
using testsupport::typeText;

Q_DECLARE_METATYPE(HotkeyAction)
Q_DECLARE_METATYPE(Qt::Key)

namespace {

// The counts and orders expected further down come from these five notes: two in progress, one not
// started, one completed, and one without a status tag that no segment counts. The last argument
// is the note's time, and a larger one sorts as newer, so P1 (600) stands above P2 (500).
void fillLibrary(BearLibrary &library) {
    library.insertNote(
        note("P1", "Budget vote", "# Budget vote\n#stories/in-progress #beats/uk-politics", 600));
    library.insertNote(
        note("P2", "Royal tour", "# Royal tour\n#stories/in-progress #beats/uk-royals", 500));
    // The word "budget" stands only in the body here, while P1 has it in the title. A search for
    // it therefore finds two notes, of which one is in progress. This note has no beat, so a beat
    // filter drops it from the results.
    library.insertNote(
        note("N1", "Defence review", "# Defence review\nbudget lines\n#stories/not-started", 400));
    library.insertNote(note("C1", "Election night", "# Election night\n#stories/completed", 300));
    library.insertNote(note("X1", "Shopping list", "milk", 200));
}

// Waits for the search row's slide to end: the slot's height stops changing.
void waitUntilSettled(QQuickItem *slot) {
    // The slot must already hold the row as its first child: value(0) gives null for an empty
    // list, and the next line uses the pointer unchecked.
    QQuickItem *row = slot->childItems().value(0);
    // The settled height is the row's own height plus 14, so a row of 30 settles at 44. A timeout
    // here records the failure but returns only from this helper; the calling test runs on.
    QTRY_COMPARE_WITH_TIMEOUT(slot->height(), row->implicitHeight() + 14, testsupport::patienceMs);
}

// Turns the mouse wheel over the middle of `item`: `notches` down, or up when negative.
void turnWheel(QQuickWindow &window, QQuickItem *item, int notches) {
    // Wheel events carry scene coordinates, so the middle of the item is mapped from its own
    // coordinates first. The point decides which item under the pointer gets the event.
    const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    // One notch of a common wheel is 120 units of angle, and a negative y scrolls towards the end:
    // 3 notches give -360, while -3 give +360 and scroll back up. The pixel delta stays empty, as
    // with a plain mouse wheel.
    QWheelEvent event(at, window.mapToGlobal(at), QPoint(), QPoint(0, -120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // A second after the last turn, as a hand turns it: the view takes its speed from them.
    static quint64 timestamp = 0;
    // The static counter runs on across calls and tests, so the stamps keep rising: 1000, 2000,
    // 3000 milliseconds. Restarting it in a test would send events that seem older than the ones
    // before.
    event.setTimestamp(timestamp += 1000);
    QGuiApplication::sendEvent(&window, &event);
}

// Turns the wheel over `list`, `notches` at a time, until `reached` holds once the list has come
// to rest; false when a hundred turns do not get there.
bool turnWheelUntil(QQuickWindow &window, QQuickItem *list, int notches, const char *reached) {
    // The property is read before a turn is made, so a list already at the wanted end returns true
    // without being touched. The limit of a hundred turns keeps a list that never gets there from
    // hanging the run.
    for (int turn = 0; turn < 100; ++turn) {
        if (list->property(reached).toBool())
            return true;
        turnWheel(window, list, notches);
        // The next turn waits until the list is still, because the end property is only worth
        // reading at rest and a turn during a flick would add to its speed. A list that does not
        // come to rest in time ends the attempt with false.
        if (!QTest::qWaitFor([list] { return !list->property("moving").toBool(); },
                             testsupport::patienceMs))
            return false;
    }
    // Looks once more, since the hundredth turn may have been the one that arrived.
    return list->property(reached).toBool();
}

// A library of `count` stories in progress, "Progress 0" the newest, and `fresh` newer ones,
// "Fresh 0" to "Fresh <fresh - 1>", the last the newest of all.
void writeLongList(BearLibrary &library, int count, int fresh = 0) {
    // Times fall by one per story, so "Progress 0" gets 1000 and "Progress 29" gets 971. That
    // makes the list order equal to the number order.
    for (int i = 0; i < count; ++i)
        library.insertNote(note(QString("P%1").arg(i), QString("Progress %1").arg(i),
                                "#stories/in-progress", 1000 - i));
    // Starting at 2000 puts these above the "Progress" stories whatever the count. With `fresh` at
    // 3 the times are 2000, 2001 and 2002, so "Fresh 2" comes first in the list.
    for (int i = 0; i < fresh; ++i)
        library.insertNote(note(QString("F%1").arg(i), QString("Fresh %1").arg(i),
                                "#stories/in-progress", 2000 + i));
}

// Visible, and every ancestor too.
} // namespace

// Qt Test runs the private slots in the order they are declared, with init() before and cleanup()
// after each test and each data row. A slot ending in _data only fills the table for the slot of
// the same name, and helpers stay outside the slots section so that they are not run as tests.
class DashboardViewTest : public QObject {
    Q_OBJECT

private slots:
    // Builds the state that the tests start from, in an order that matters: the model must be
    // idle, then the library written, then the filters and settings reset, and only then the
    // window shown. When a check fails in here, Qt Test skips the test function.
    void init() {
        // A refresh scheduled or a read started by the test before would land in this one.
        QTRY_VERIFY_WITH_TIMEOUT(!LedeboardModel::shared().isRefreshScheduled() &&
                                     !LedeboardModel::shared().isReading(),
                                 testsupport::patienceMs);
        // The folder of the default path may not exist yet, and a database file cannot be created
        // in a folder that is missing.
        QDir().mkpath(QFileInfo(BearLibrary::defaultPath()).path());
        library = std::make_unique<BearLibrary>();
        fillLibrary(*library);
        library->close();
        // Query and beat filter live in the shared model, so they would otherwise carry over from
        // the test before and hide stories that the next one counts on.
        LedeboardModel::shared().setQuery(QString());
        LedeboardModel::shared().setBeatFilter(std::nullopt);
        // textSizeAndThemeApplyAtOnce relies on both values: it works out sizes from the factor
        // for `large` and expects the accent of `aurora` first.
        AppSettings::shared().setTextSize(AppTextSize::large);
        AppSettings::shared().setTheme(AppTheme::aurora);
        host = std::make_unique<DashboardHost>();
        QVERIFY(host->root());
        QVERIFY(host->show());
        // Appearing starts a read of this library; a test that changes the library meanwhile
        // would see that read's list replace its own.
        QTRY_VERIFY_WITH_TIMEOUT(!LedeboardModel::shared().isReading(), testsupport::patienceMs);
    }
    // The window goes before the library it shows, which is also the order in which the two
    // members would be destroyed.
    void cleanup() {
        host.reset();
        library.reset();
    }

    void showsInProgressStoriesWhenItAppears() {
        // Appearing starts a read; the list comes when it completes.
        QTRY_COMPARE_WITH_TIMEOUT(host->controller().displayedNotes()->count(), 2,
                                  testsupport::patienceMs);
        QCOMPARE(text(host->find("inProgressText")), "2 in progress");
        QStringList segments;
        const QList<QQuickItem *> counts = host->findAll("segmentCount");
        // Pairs names and counts by position: before each append the size of `segments` is the
        // index of the name at hand, so the first name takes count 0, the second count 1. The two
        // spaces expected between them come from the texts themselves, as nothing is added here.
        for (QQuickItem *name : host->findAll("segmentName"))
            segments << text(name) + text(counts.value(segments.size()));
        // The counts add up to four for five notes, because "Shopping list" has no status tag.
        QCOMPARE(segments, (QStringList{"Not Started  1", "In Progress  2", "Completed  1"}));
        QTRY_VERIFY_WITH_TIMEOUT(host->findAll("cardTitle").size() == 2, testsupport::patienceMs);
        QCOMPARE(text(host->findAll("cardTitle").at(0)), "Budget vote");
        QVERIFY(shown(host->findText("UK-Politics"))); // the beat chip
        QVERIFY(!shown(host->find("statusFact")));     // no status outside search results
    }

    // A story whose date no calendar shows has a card without a date; the others keep theirs.
    void cardWithoutADate() {
        // The assignment builds the new library first and destroys the old one after it, so both
        // objects exist for a moment. The dashboard does not notice the change until the refresh
        // below.
        library = std::make_unique<BearLibrary>();
        // An infinite time cannot be turned into a date, yet it still has a place in the order: it
        // is greater than 500, so "Budget vote" is expected as the first card.
        library->insertNote(note("P1", "Budget vote", "#stories/in-progress",
                                 std::numeric_limits<double>::infinity()));
        library->insertNote(note("P2", "Royal tour", "#stories/in-progress", 500));
        library->close();
        LedeboardModel::shared().refresh();
        QTRY_COMPARE_WITH_TIMEOUT(host->findAll("cardTitle").size(), 2, testsupport::patienceMs);
        QStringList dates;
        // findAll also returns date items that are hidden, so the visible ones are picked out. A
        // hidden item for "Budget vote" is what leaves a single date in the list.
        for (QQuickItem *date : host->findAll("cardDate")) {
            if (shown(date))
                dates << text(date);
        }
        QCOMPARE(dates, QStringList{"Jan 1"});
        QCOMPARE(text(host->findAll("cardTitle").at(0)), "Budget vote");
    }

    void searchRowShowsAndHidesClearingTheQuery() {
        QQuickItem *searchButton = host->find("searchButton");
        QVERIFY(!shown(host->find("searchRow")));
        host->click(searchButton);
        QTRY_VERIFY_WITH_TIMEOUT(shown(host->find("searchRow")), testsupport::patienceMs);
        // The row already counts as shown while it is still sliding. Waiting for the final height
        // keeps later clicks from aiming at places that are still moving.
        waitUntilSettled(host->find("searchSlot"));
        QQuickItem *field = host->find("searchField");
        QTRY_VERIFY_WITH_TIMEOUT(field->hasActiveFocus(), testsupport::patienceMs);

        typeText(&host->window(), "budget");
        // Checked without waiting: the model must take each typed character at once, while the
        // cards below may follow later.
        QCOMPARE(LedeboardModel::shared().query(), "budget");
        QVERIFY(shown(host->find("resultSummary")));
        QVERIFY(!shown(host->find("statusPicker")));
        // The summary counts both matches whatever their status, while the header's "in progress"
        // counts only P1, the one match with that status.
        QCOMPARE(text(host->find("resultSummaryText")), "2 results across all statuses");
        QTRY_COMPARE_WITH_TIMEOUT(host->findAll("cardTitle").size(), 2,
                                  testsupport::patienceMs); // Budget vote and Defence review
        QVERIFY(shown(host->find("statusFact")));
        QCOMPARE(text(host->find("inProgressText")), "1 in progress");

        // The clear button was laid out anew when the text changed. Its pending layout has to be
        // done before the click, which is aimed at the position the item has at that moment.
        QVERIFY(QQuickTest::qWaitForPolish(&host->window(), testsupport::patienceMs));
        host->click(host->find("clearButton"));
        QCOMPARE(LedeboardModel::shared().query(), QString());
        // Clearing empties the query but leaves the row open and the cursor in the field, so
        // "royal" can be typed below without another click. Pressing the search button is what
        // closes the row, and it clears the query too.
        QVERIFY(shown(host->find("searchRow")));
        QVERIFY(field->hasActiveFocus());

        typeText(&host->window(), "royal");
        host->click(searchButton);
        QCOMPARE(LedeboardModel::shared().query(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(!shown(host->find("searchRow")), testsupport::patienceMs);
        QVERIFY(shown(host->find("statusPicker")));
    }

    void noMatchShowsTheEmptyText() {
        host->click(host->find("searchButton"));
        QTRY_VERIFY_WITH_TIMEOUT(host->find("searchField")->hasActiveFocus(),
                                 testsupport::patienceMs);
        typeText(&host->window(), "nothing like this");
        // The text is compared with the number zero in its plural form, and the summary stays in
        // place even though the list below it is replaced by the empty text.
        QCOMPARE(text(host->find("resultSummaryText")), "0 results across all statuses");
        QTRY_VERIFY_WITH_TIMEOUT(shown(host->find("emptyStateText")), testsupport::patienceMs);
        QCOMPARE(text(host->find("emptyStateText")), "No matching stories");
    }

    void accessStatesReplaceTheList_data() {
        // In both rows the database file is removed. `directoryInstead` chooses whether the
        // model's access check is also replaced, and which path item, buttons and extra steps the
        // test expects.
        QTest::addColumn<bool>("directoryInstead");
        QTest::addColumn<QString>("stateName");
        QTest::addColumn<QString>("title");
        QTest::addColumn<DashboardController::AccessState>("access");
        QTest::newRow("missing database")
            << false << "welcomeState"
            << "Couldn't find Bear's database" << DashboardController::NotInstalled;
        QTest::newRow("unreadable database")
            << true << "accessDeniedState"
            << "Ledeboard can't read Bear's database" << DashboardController::AccessDenied;
    }
    void accessStatesReplaceTheList() {
        QFETCH(bool, directoryInstead);
        QFETCH(QString, stateName);
        QFETCH(QString, title);
        QFETCH(DashboardController::AccessState, access);
        QCOMPARE(host->controller().access(), DashboardController::Available);
        // The search row is opened first to show that losing access hides it without forgetting
        // it: it has to come back at the end with no second click on the button.
        host->click(host->find("searchButton"));
        QTRY_VERIFY_WITH_TIMEOUT(shown(host->find("searchRow")), testsupport::patienceMs);

        const QString path = BearLibrary::defaultPath();
        // Removed while the dashboard is up, which notices nothing until the refresh key makes it
        // check access again.
        QVERIFY(QFile::remove(path));
        // The test may run as root, whom no file refuses: the access check stands in for one.
        if (directoryInstead)
            LedeboardModel::shared().setAccessCheck(
                [] { return BearDatabase::Access::accessDenied; });
        // The check belongs to the shared model, and a failing macro returns from the test at
        // once. The guard puts the real check back on that way out too; further down it is also
        // set explicitly, before access is tried again.
        const auto realAccess =
            qScopeGuard([] { LedeboardModel::shared().setAccessCheck(BearDatabase::checkAccess); });
        QTest::keyClick(&host->window(), Qt::Key_R, Qt::ControlModifier);

        // Access is judged within the key press, so state and visibility are compared without
        // waiting. Only what depends on a completed read needs a timeout.
        QCOMPARE(host->controller().access(), access);
        QVERIFY(shown(host->find(stateName)));
        QVERIFY(shown(host->findText(title)));
        QVERIFY(!shown(host->find("storyList")));
        QVERIFY(!shown(host->find("statusPicker")));
        QVERIFY(!shown(host->find("resultSummary")));
        QVERIFY(!shown(host->find("searchRow")));
        // The search and new-story buttons stay in the header in both states, while everything
        // that speaks of stories, the count included, is gone.
        QVERIFY(shown(host->find("searchButton")));
        QVERIFY(shown(host->find("newStoryButton")));
        QVERIFY(!shown(host->find("inProgressText")));

        // The path refused, elided in the middle to fit; the path searched, whole and wrapped.
        QQuickItem *pathText = host->find(directoryInstead ? "accessPath" : "welcomePath");
        QVERIFY(shown(pathText));
        // The whole path must be in the item's text even where the screen shows it shortened,
        // since eliding changes only the drawing and not the text property.
        QCOMPARE(text(pathText), path);
        if (directoryInstead) {
            QCOMPARE(pathText->property("elide").toInt(), int(Qt::ElideMiddle));
        } else {
            QCOMPARE(pathText->property("wrapMode").toInt(), int(QTextOption::WrapAnywhere));
            QVERIFY(shown(host->find("chooseDatabaseButton")));
        }

        if (directoryInstead) {
            // "Open Folder" shows the database's folder in the file manager (xdg-open).
            const QString bin = QDir::homePath() + "/bin";
            const QString received = QDir::homePath() + "/received";
            QVERIFY(QDir().mkpath(bin));
            QFile opener(bin + "/xdg-open");
            QVERIFY(opener.open(QIODevice::WriteOnly));
            // The script prints its arguments one per line into a ".part" file and then renames
            // it. The final name therefore appears only when the content is complete, and the wait
            // below cannot read half a file. It calls /bin/mv by its full path because PATH will
            // hold nothing but this folder.
            opener.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + received.toUtf8() +
                         ".part'\n/bin/mv '" + received.toUtf8() + ".part' '" + received.toUtf8() +
                         "'\n");
            opener.close();
            // Without the execute permission the file would not be found as a command.
            QVERIFY(opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            const QByteArray systemPath = qgetenv("PATH");
            // PATH holds only the test's folder during the click, so that the script is the one
            // xdg-open to be found. The old value is put back straight after, which means the
            // command has to be looked up while the click is being handled.
            qputenv("PATH", QFile::encodeName(bin));
            QQuickItem *openFolder = host->find("accessActionButton");
            QCOMPARE(text(openFolder), "Open Folder");
            QVERIFY(QQuickTest::qWaitForPolish(&host->window(), testsupport::patienceMs));
            host->click(openFolder);
            qputenv("PATH", systemPath);
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(received), testsupport::patienceMs);
            QFile arguments(received);
            QVERIFY(arguments.open(QIODevice::ReadOnly));
            // Compares everything the command was given: exactly one argument, the folder as a
            // file URL. A second argument would add a line and fail the comparison.
            QCOMPARE(QString::fromUtf8(arguments.readAll()),
                     QUrl::fromLocalFile(QFileInfo(path).absolutePath()).toString() + "\n");
        }

        // Bear's data comes back: "Refresh" / "Try again" show the list again.
        library = std::make_unique<BearLibrary>();
        fillLibrary(*library);
        library->close();
        // Has to come before the click, since the button's refresh asks the check again and would
        // otherwise be refused once more.
        LedeboardModel::shared().setAccessCheck(BearDatabase::checkAccess);
        host->click(host->find(directoryInstead ? "refreshButton" : "welcomeTryAgain"));
        QVERIFY(!shown(host->find(stateName)));
        QTRY_VERIFY_WITH_TIMEOUT(shown(host->find("storyList")), testsupport::patienceMs);
        // The controller still holds that search is open from before access was lost, and this is
        // why the row returns by itself.
        QVERIFY(host->controller().searchVisible());
        QTRY_VERIFY_WITH_TIMEOUT(shown(host->find("searchRow")),
                                 testsupport::patienceMs); // the row comes back with access
    }

    // A read that fails keeps the stories on screen under one line saying why; "Try again"
    // reads once more.
    void readFailureLineWithTryAgain() {
        QTRY_COMPARE_WITH_TIMEOUT(host->findAll("cardTitle").size(), 2, testsupport::patienceMs);
        QVERIFY(!shown(host->find("readFailureLine")));

        QFile file(BearLibrary::defaultPath());
        // The file stays in place and readable, so this is not a loss of access: the access check
        // passes and only the read fails. Truncating first removes the real database, and the 8192
        // bytes written lack the header SQLite looks for, which gives its message "file is not a
        // database".
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(file.write(QByteArray(8192, 'z')) == 8192);
        file.close();
        QTest::keyClick(&host->window(), Qt::Key_R, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(shown(host->find("readFailureLine")), testsupport::patienceMs);
        QCOMPARE(text(host->find("readFailureText")),
                 "Couldn't read Bear's database: file is not a database");
        QVERIFY(shown(host->find("readFailureTryAgain")));
        QVERIFY(shown(host->find("storyList")));
        // The two cards are those of the last good read; a failed one must not empty the list.
        QCOMPARE(host->findAll("cardTitle").size(), 2);

        library = std::make_unique<BearLibrary>();
        fillLibrary(*library);
        // A story that was not there before tells a new read from the old list merely staying on
        // screen: only a read of this library can bring the count to 3.
        library->insertNote(
            note("P3", "Flood defences", "# Flood defences\n#stories/in-progress", 700));
        library->close();
        host->click(host->find("readFailureTryAgain"));
        QTRY_VERIFY_WITH_TIMEOUT(!shown(host->find("readFailureLine")), testsupport::patienceMs);
        QTRY_COMPARE_WITH_TIMEOUT(host->findAll("cardTitle").size(), 3, testsupport::patienceMs);
        QStringList titles;
        for (QQuickItem *title : host->findAll("cardTitle"))
            titles << text(title);
        QVERIFY(titles.contains("Flood defences"));
    }

    void clickingACardOpensItsNote() {
        FakeBear bear;
        QTRY_COMPARE_WITH_TIMEOUT(host->findAll("openButton").size(), 2, testsupport::patienceMs);
        QQuickItem *second = host->findAll("openButton").at(1);
        // The empty space right of the facts opens the note too.
        host->click(second, QPointF(second->width() - 4, second->height() - 3));
        QCOMPARE(bear.requests().size(), 1);
        QCOMPARE(bear.requests().first().action, "/open-note");
        QCOMPARE(bear.requests().first().item("id"), std::optional<QString>("P2"));
    }

    void statusMenuMovesOnlyToAnotherStatus() {
        FakeBear bear;
        QTRY_COMPARE_WITH_TIMEOUT(host->findAll("statusMenuButton").size(), 2,
                                  testsupport::patienceMs);
        host->click(host->findAll("statusMenuButton").first());
        QQuickItem *current = nullptr;
        // The assignment inside the condition is repeated on each try: clickable() gives null
        // until the menu entry can be clicked, and the pointer that ends the wait is the one used
        // afterwards.
        QTRY_VERIFY_WITH_TIMEOUT((current = host->clickable("statusItem_inProgress")),
                                 testsupport::patienceMs);
        // The checkmark is present in both entries and shown through opacity, so the test compares
        // opacity instead of looking for an item that is missing.
        QVERIFY(host->find("statusItem_inProgress")
                    ->findChild<QQuickItem *>("checkmarkIcon")
                    ->opacity() == 1.0);
        QVERIFY(host->find("statusItem_completed")
                    ->findChild<QQuickItem *>("checkmarkIcon")
                    ->opacity() == 0.0);
        host->click(current);
        // Choosing the status a story already has must neither send a request nor change the
        // model.
        QCOMPARE(bear.requests().size(), 0);
        QCOMPARE(LedeboardModel::shared().noteWithId("P1")->status, Status::inProgress);

        host->click(host->findAll("statusMenuButton").first());
        QQuickItem *completed = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((completed = host->clickable("statusItem_completed")),
                                 testsupport::patienceMs);
        host->click(completed);
        QTRY_COMPARE_WITH_TIMEOUT(bear.requests().size(), 1, testsupport::patienceMs);
        QCOMPARE(bear.requests().first().action, "/add-text");
        QCOMPARE(bear.requests().first().item("id"), std::optional<QString>("P1"));
        // The model holds the new status as soon as the request is out, without a new read. Only
        // P2 is then left for the header's count.
        QCOMPARE(LedeboardModel::shared().noteWithId("P1")->status, Status::completed);
        QCOMPARE(text(host->find("inProgressText")), "1 in progress");
    }

    // While searching, "New story “<query>”" ends the results (or, with none, is the empty
    // state's button); Down from the search field reaches it and Return hands the trimmed query,
    // the selected status and the beat filter over to the new-story handler.
    void newStoryFromTheSearch_data() {
        // One result is expected for "budget", not the two of the plain search, because the test
        // sets a beat filter that only P1 passes. The extra spaces in two rows check that the slug
        // is trimmed while the query keeps them.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("results");
        QTest::addColumn<QString>("shownItem");
        QTest::addColumn<QString>("hiddenItem");
        QTest::addColumn<bool>("byKey");
        QTest::newRow("after results, Return") << "  budget " << 1 << "newStoryRow"
                                               << "newStoryFromEmpty" << true;
        QTest::newRow("after results, click") << "budget" << 1 << "newStoryRow"
                                              << "newStoryFromEmpty" << false;
        QTest::newRow("no results, Return") << "zebra crossing " << 0 << "newStoryFromEmpty"
                                            << "newStoryRow" << true;
        QTest::newRow("no results, click") << "zebra crossing" << 0 << "newStoryFromEmpty"
                                           << "newStoryRow" << false;
    }
    void newStoryFromTheSearch() {
        QFETCH(QString, typed);
        QFETCH(int, results);
        QFETCH(QString, shownItem);
        QFETCH(QString, hiddenItem);
        QFETCH(bool, byKey);
        QList<NewStoryDraft> drafts;
        // The handler is static and holds a reference to the local `drafts`. The guard below is
        // declared after `drafts` and so runs before it is destroyed, which leaves no handler
        // pointing at a list that is gone.
        DashboardController::setNewStoryHandler(
            [&drafts](const NewStoryDraft &draft) { drafts << draft; });
        const auto forgetHandler = qScopeGuard([] { DashboardController::setNewStoryHandler({}); });
        FakeBear bear;

        // A status other than the "In Progress" the dashboard opens with, so that the draft's
        // status shows the selection was really passed on. P1 is found all the same, since a
        // search covers all statuses.
        host->click(host->find("segment:notStarted"));
        host->controller().chooseBeat("uk-politics");
        QVERIFY(!shown(host->find("newStoryRow")));
        QVERIFY(!shown(host->find("newStoryFromEmpty")));

        host->click(host->find("searchButton"));
        QTRY_VERIFY_WITH_TIMEOUT(host->find("searchField")->hasActiveFocus(),
                                 testsupport::patienceMs);
        QVERIFY(!shown(host->find("newStoryRow"))); // only once something is searched
        typeText(&host->window(), typed);
        QTRY_COMPARE_WITH_TIMEOUT(host->findAll("cardTitle").size(), results,
                                  testsupport::patienceMs);
        QQuickItem *item = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(shown(item = host->find(shownItem)), testsupport::patienceMs);
        QVERIFY(!shown(host->find(hiddenItem)));
        const QString slug = typed.trimmed();
        // The label is built from the trimmed query: "  budget " gives New story “budget”.
        QCOMPARE(text(item), "New story “" + slug + "”");
        QCOMPARE(text(item->findChild<QQuickItem *>("newStoryText")), text(item));

        if (byKey) {
            // A single Down has to lead from the search field to the offer, also when a result
            // card is listed above it.
            QTest::keyClick(&host->window(), Qt::Key_Down);
            QTRY_VERIFY_WITH_TIMEOUT(item->hasActiveFocus(), testsupport::patienceMs);
            QTest::keyClick(&host->window(), Qt::Key_Return);
        } else {
            QVERIFY(QQuickTest::qWaitForPolish(&host->window(), testsupport::patienceMs));
            host->click(item);
        }
        QCOMPARE(drafts.size(), 1);
        QCOMPARE(drafts.first().slug, slug);
        QCOMPARE(drafts.first().status, Status::notStarted);
        QCOMPARE(drafts.first().beat, std::optional<QString>("uk-politics"));
        QVERIFY(bear.requests().isEmpty()); // the capture panel sends the story, not this
        // Handing over the draft leaves the search alone: the query is still as typed, outer
        // spaces included.
        QCOMPARE(LedeboardModel::shared().query(), typed);

        // With the query empty the offer has to be gone for the keys as well. Down and Return must
        // not reach a hidden button, so the number of drafts stays at 1.
        LedeboardModel::shared().setQuery(QString());
        QTRY_VERIFY_WITH_TIMEOUT(!shown(host->find("newStoryRow")), testsupport::patienceMs);
        QVERIFY(!shown(host->find("newStoryFromEmpty")));
        QTest::keyClick(&host->window(), Qt::Key_Down);
        QTest::keyClick(&host->window(), Qt::Key_Return);
        QCOMPARE(drafts.size(), 1);
    }

    // After a move the line offers to undo it: Undo (the button, or Ctrl+Z while the line is
    // shown) sends the reverse request and the card comes back; when its time is up the line
    // goes and Ctrl+Z does nothing.
    void aMoveCanBeUndone_data() {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("Undo button") << false;
        QTest::newRow("Ctrl+Z") << true;
    }
    void aMoveCanBeUndone() {
        QFETCH(bool, byKey);
        library = std::make_unique<BearLibrary>();
        fillLibrary(*library); // left open: the stand-in for Bear writes to it
        LedeboardModel::shared().refresh();
        FakeBear bear(library.get());
        // Replaces the notice's countdown before the first move starts one. Time then passes only
        // when the test calls runOut(), and the undo offer cannot expire while a slow machine is
        // still at work.
        testsupport::ManualNoticeTimer *countdown =
            testsupport::ManualNoticeTimer::installIn(*host->controller().notice());

        QVERIFY(chooseInCardMenu("P1", "statusItem_completed"));
        QTRY_COMPARE_WITH_TIMEOUT(bear.requests().size(), 1, testsupport::patienceMs);
        QTRY_COMPARE_WITH_TIMEOUT(host->findAll("cardTitle").size(), 1, testsupport::patienceMs);
        QVERIFY(shown(host->find("noticeBar")));
        QCOMPARE(text(host->find("noticeText")), "Moved “Budget vote” to Completed");
        QVERIFY(shown(host->find("noticeAction")));
        QCOMPARE(text(host->find("noticeAction")), "Undo");
        QVERIFY(countdown->isRunning());
        // The manual timer keeps the duration it was asked for, so the bounds can be checked
        // without waiting: the offer should last between 3 and 10 seconds.
        QVERIFY(countdown->durationMs() >= 3000 && countdown->durationMs() <= 10000);

        if (byKey)
            QTest::keyClick(&host->window(), Qt::Key_Z, Qt::ControlModifier);
        else
            host->click(host->find("noticeAction"));

        QTRY_COMPARE_WITH_TIMEOUT(bear.requests().size(), 2, testsupport::patienceMs);
        // The first request was the move itself; the one at index 1 is the undo.
        const testsupport::BearRequest &back = bear.requests().at(1);
        QCOMPARE(back.action, "/add-text");
        QCOMPARE(back.item("id"), std::optional<QString>("P1"));
        // Undo replaces the whole note with its text from before the move, so heading, beat tag
        // and their order come back exactly, and not just the status tag.
        QCOMPARE(back.item("mode"), std::optional<QString>("replace_all"));
        QCOMPARE(back.item("text"),
                 std::optional<QString>("# Budget vote\n#stories/in-progress #beats/uk-politics"));
        QCOMPARE(library->textOf("P1"),
                 std::optional<QString>("# Budget vote\n#stories/in-progress #beats/uk-politics"));
        QCOMPARE(LedeboardModel::shared().noteWithId("P1")->status, Status::inProgress);
        QTRY_COMPARE_WITH_TIMEOUT(host->findAll("cardTitle").size(), 2, testsupport::patienceMs);
        // The card returns to its former place at the top and not to the end of the list.
        QCOMPARE(host->controller().displayedNotes()->stories().first().title, "Budget vote");
        QVERIFY(!shown(host->find("noticeBar")));

        // Its time up, the line is gone and with it the undo.
        QVERIFY(chooseInCardMenu("P1", "statusItem_completed"));
        QTRY_COMPARE_WITH_TIMEOUT(bear.requests().size(), 3, testsupport::patienceMs);
        QVERIFY(shown(host->find("noticeBar")));
        // Ends the offer at once. Bar and undo must go together: the count staying at 3 shows that
        // Ctrl+Z no longer has a move to reverse.
        countdown->runOut();
        QVERIFY(!shown(host->find("noticeBar")));
        QTest::keyClick(&host->window(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(bear.requests().size(), 3);
        QCOMPARE(LedeboardModel::shared().noteWithId("P1")->status, Status::completed);
    }

    // Bear's note lost its status tag since the list was read: the move sends nothing, the card
    // stays where it is, and the line says why, with nothing to undo.
    void aMoveThatCannotBeSentSaysWhy() {
        library = std::make_unique<BearLibrary>();
        fillLibrary(*library);
        LedeboardModel::shared().refresh();
        // The text loses the tag behind the dashboard's back, with a newer time of 900, while the
        // card still shows P1 as in progress.
        QVERIFY(library->replaceText("P1", "# Budget vote\nfiled elsewhere", 900));
        FakeBear bear(library.get());
        // The card can still be chosen from, as the list has not been read again. The refusal must
        // therefore come from looking at the note's present text when the move is made.
        QVERIFY(chooseInCardMenu("P1", "statusItem_completed"));

        QTRY_VERIFY_WITH_TIMEOUT(shown(host->find("noticeBar")), testsupport::patienceMs);
        QCOMPARE(text(host->find("noticeText")),
                 "Couldn't move “Budget vote”: the note no longer holds the tag "
                 "#stories/in-progress, so nothing was sent to Bear.");
        QVERIFY(!shown(host->find("noticeAction")));
        QVERIFY(bear.requests().isEmpty());
        QCOMPARE(host->findAll("cardTitle").size(), 2);
        QCOMPARE(LedeboardModel::shared().noteWithId("P1")->status, Status::inProgress);
    }

    // "Copy Link" puts the story's bear:// link on the clipboard exactly as a request to open it
    // is encoded; "Copy Title" its title. Neither sends anything to Bear.
    void cardMenuCopiesLinkAndTitle_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("copied");
        // The id "Pé 1&x" holds the characters that matter in a link: é becomes %C3%A9, the space
        // %20 and the ampersand %26. Left bare, the ampersand would end the id and begin another
        // parameter.
        QTest::newRow("link")
            << "copyLinkItem"
            << "bear://x-callback-url/open-note?id=P%C3%A9%201%26x&show_window=yes";
        QTest::newRow("title") << "copyTitleItem"
                               << "Budget & vote “née”";
    }
    void cardMenuCopiesLinkAndTitle() {
        QFETCH(QString, item);
        QFETCH(QString, copied);
        library = std::make_unique<BearLibrary>();
        library->insertNote(note("P\u00e9 1&x", "Budget & vote “née”",
                                 "# Budget & vote “née”\n#stories/in-progress", 600));
        library->close();
        LedeboardModel::shared().refresh();
        FakeBear bear;
        // A known text put there first makes a menu entry that copies nothing fail the comparison,
        // whatever was on the clipboard earlier.
        QGuiApplication::clipboard()->setText("before");
        QTRY_COMPARE_WITH_TIMEOUT(host->findAll("statusMenuButton").size(), 1,
                                  testsupport::patienceMs);
        host->click(host->findAll("statusMenuButton").first());
        QQuickItem *entry = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((entry = host->clickable(item)), testsupport::patienceMs);
        host->click(entry);
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
        QVERIFY(bear.requests().isEmpty());
    }

    // The system has no application for bear:// links: the card stays where it was, and a line
    // says why until it is clicked away.
    void aRequestThatCannotReachBearIsSaidAndUndone_data() {
        QTest::addColumn<bool>("move");
        QTest::newRow("move") << true;
        QTest::newRow("open") << false;
    }
    void aRequestThatCannotReachBearIsSaidAndUndone() {
        QFETCH(bool, move);
        QList<QUrl> tried;
        // Stands in for the system's opener: it notes the link and answers that no application
        // takes it. It refers to the local `tried`, so the empty handler set below must replace it
        // before the test ends.
        platform::setUrlHandler([&tried](const QUrl &url) {
            tried << url;
            return platform::UrlOpenResult{platform::UrlOpenResult::Outcome::noHandler,
                                           url.toEncoded().size(), 0};
        });
        QTRY_COMPARE_WITH_TIMEOUT(host->findAll("statusMenuButton").size(), 2,
                                  testsupport::patienceMs);
        QVERIFY(!shown(host->find("noticeBar")));

        if (move) {
            host->click(host->findAll("statusMenuButton").first());
            QQuickItem *completed = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((completed = host->clickable("statusItem_completed")),
                                     testsupport::patienceMs);
            host->click(completed);
        } else {
            host->click(host->findAll("openButton").first());
        }
        QTRY_COMPARE_WITH_TIMEOUT(tried.size(), 1, testsupport::patienceMs);
        platform::setUrlHandler({});

        QVERIFY(tried.first().path() == (move ? "/add-text" : "/open-note"));
        QVERIFY(shown(host->find("noticeBar")));
        QCOMPARE(text(host->find("noticeText")),
                 "Couldn't send this to Bear: no application on this computer opens bear:// "
                 "links.");
        // The move counts as undone only when model, cards and header agree: P1 in progress, two
        // cards, "2 in progress". For the row "open" these simply have not changed.
        QCOMPARE(LedeboardModel::shared().noteWithId("P1")->status, Status::inProgress);
        QCOMPARE(host->findAll("cardTitle").size(), 2);
        QCOMPARE(text(host->find("inProgressText")), "2 in progress");

        // A click on the bar itself closes it. The notice's text must be empty as well, so the
        // line is really finished and not just hidden.
        host->click(host->find("noticeBar"));
        QVERIFY(!shown(host->find("noticeBar")));
        QCOMPARE(host->controller().notice()->text(), QString());
    }

    // On a desktop slow to take requests the dashboard goes on meanwhile, a move showing at
    // once; when the opener's refusal comes, the card goes back and the line says why.
    void aSlowDesktopLeavesTheDashboardFree_data() {
        QTest::addColumn<bool>("move");
        QTest::newRow("move") << true;
        QTest::newRow("open") << false;
    }
    void aSlowDesktopLeavesTheDashboardFree() {
        QFETCH(bool, move);
        // The opener keeps a request waiting until release() and then fails with the status given
        // here, the 4 that appears in the message below.
        testsupport::StandInOpener opener(4);
        QTRY_COMPARE(host->findAll("statusMenuButton").size(), 2);
        QCOMPARE(text(host->find("inProgressText")), "2 in progress");

        if (move) {
            host->click(host->findAll("statusMenuButton").first());
            QQuickItem *completed = nullptr;
            QTRY_VERIFY((completed = host->clickable("statusItem_completed")));
            host->click(completed);
            // The count drops while the opener is still holding the request, which shows that the
            // move is displayed before its outcome is known.
            QTRY_COMPARE_WITH_TIMEOUT(text(host->find("inProgressText")), "1 in progress", 10000);
        } else {
            host->click(host->findAll("openButton").first());
        }
        // Waits until the opener has been asked, so what follows is tried with a request truly
        // under way. If the window were blocked meanwhile, the click on the other segment would
        // have no effect.
        QTRY_COMPARE_WITH_TIMEOUT(opener.lookups(), 1, 10000);
        host->click(host->find("segment:notStarted"));
        QCOMPARE(host->controller().selectedStatus(), "notStarted");
        QVERIFY(!shown(host->find("noticeBar")));
        // No link has been opened and no notice shown: until release() the outcome is open, and
        // the dashboard must not report one early.
        QVERIFY(opener.openedUrls().isEmpty());

        opener.release();
        QTRY_VERIFY_WITH_TIMEOUT(shown(host->find("noticeBar")), 20000);
        QCOMPARE(text(host->find("noticeText")),
                 "Couldn't send this to Bear: xdg-open failed (exit status 4).");
        QCOMPARE(opener.openedUrls().size(), 1);
        QVERIFY(opener.openedUrls().first().contains(move ? "/add-text" : "/open-note"));
        // The refusal arrives while another status is on screen. P1 must go back to "in progress"
        // in the model all the same, and the header's count with it.
        QCOMPARE(LedeboardModel::shared().noteWithId("P1")->status, Status::inProgress);
        QCOMPARE(text(host->find("inProgressText")), "2 in progress");
        host->click(host->find("noticeBar"));
        host->click(host->find("segment:inProgress"));
    }

    void keyboardSelectsStatuses() {
        host->click(host->find("segment:notStarted"));
        QCOMPARE(host->controller().selectedStatus(), "notStarted");
        // The selection changes within the click, but the cards come later, hence the wait here
        // and the plain comparison above it. One story per status makes the first card enough to
        // tell the lists apart.
        QTRY_COMPARE_WITH_TIMEOUT(text(host->find("cardTitle")), "Defence review",
                                  testsupport::patienceMs);
        QTest::keyClick(&host->window(), Qt::Key_2, Qt::ControlModifier);
        QCOMPARE(host->controller().selectedStatus(), "inProgress");
        QTest::keyClick(&host->window(), Qt::Key_3, Qt::ControlModifier);
        QCOMPARE(host->controller().selectedStatus(), "completed");
        QTRY_COMPARE_WITH_TIMEOUT(text(host->find("cardTitle")), "Election night",
                                  testsupport::patienceMs);
        QTest::keyClick(&host->window(), Qt::Key_1, Qt::ControlModifier);
        QCOMPARE(host->controller().selectedStatus(), "notStarted");
        QTRY_COMPARE_WITH_TIMEOUT(text(host->find("cardTitle")), "Defence review",
                                  testsupport::patienceMs);
    }

    // Two actions given the same combination: the first of them in the settings' order answers
    // it, the other stays quiet; a cleared action answers nothing.
    void sharedCombinationGoesToTheFirstAction_data() {
        // Columns of HotkeyAction and Qt::Key travel as QVariant, which is why the two types are
        // declared as metatypes at the top.
        QTest::addColumn<QList<HotkeyAction>>("changed");
        QTest::addColumn<Hotkey>("combination");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("newStories");
        QTest::addColumn<int>("refreshes");
        // The rows that use this combination press it as Ctrl+Shift+K.
        const Hotkey commandShiftK{"k", true, false, false, true};
        const Qt::KeyboardModifiers controlShift = Qt::ControlModifier | Qt::ShiftModifier;
        QTest::newRow("New Story before View: In Progress")
            << QList{HotkeyAction::viewInProgress, HotkeyAction::newStory} << commandShiftK
            << Qt::Key_K << controlShift << "inProgress" << 1 << 0;
        QTest::newRow("View: Not Started before View: Completed")
            << QList{HotkeyAction::viewCompleted, HotkeyAction::viewNotStarted} << commandShiftK
            << Qt::Key_K << controlShift << "notStarted" << 0 << 0;
        // Only Refresh is changed here, onto the key that View: Completed has by default. One
        // refresh and an unchanged status show that the second owner of Ctrl+3 did not answer as
        // well.
        QTest::newRow("Refresh before View: Completed, its default key")
            << QList{HotkeyAction::refresh} << defaultHotkey(HotkeyAction::viewCompleted)
            << Qt::Key_3 << Qt::KeyboardModifiers(Qt::ControlModifier) << "inProgress" << 0 << 1;
        // An empty Hotkey clears the action. Ctrl+3 then does nothing, so the status stays at the
        // "inProgress" chosen before the key.
        QTest::newRow("a cleared View: Completed")
            << QList{HotkeyAction::viewCompleted} << Hotkey{} << Qt::Key_3
            << Qt::KeyboardModifiers(Qt::ControlModifier) << "inProgress" << 0 << 0;
    }
    void sharedCombinationGoesToTheFirstAction() {
        QFETCH(QList<HotkeyAction>, changed);
        QFETCH(Hotkey, combination);
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, status);
        QFETCH(int, newStories);
        QFETCH(int, refreshes);
        ShortcutsStore &store = ShortcutsStore::shared();
        // The store is shared with later tests, so the default keys are restored on the way out,
        // also when a check fails. The guard keeps its own copy of `changed`.
        const auto restore = qScopeGuard([&store, changed] {
            for (const HotkeyAction action : changed)
                store.resetToDefault(action);
        });
        for (const HotkeyAction action : changed)
            store.setHotkey(combination, action);
        host->click(host->find("segment:inProgress"));
        QCOMPARE(host->controller().selectedStatus(), "inProgress");
        // Both spies start after the segment has been clicked, so they count only what the key
        // press sets off. accessChanged serves as the sign of a refresh.
        QSignalSpy newStory(&host->controller(), &DashboardController::newStoryRequested);
        QSignalSpy refresh(&LedeboardModel::shared(), &LedeboardModel::accessChanged);

        QTest::keyClick(&host->window(), key, modifiers);
        QCOMPARE(host->controller().selectedStatus(), status);
        QCOMPARE(newStory.count(), newStories);
        QCOMPARE(refresh.count(), refreshes);
        // The Refresh row has started a read; it is left to finish before the default keys return
        // and the window goes.
        QTRY_VERIFY_WITH_TIMEOUT(!LedeboardModel::shared().isReading(), 10000);
    }

    // Ctrl+F shows the search row with the cursor in its field, and brings the cursor back to
    // it from elsewhere; the query typed stays.
    void controlFFocusesTheSearchField() {
        QVERIFY(!shown(host->find("searchRow")));
        QTest::keyClick(&host->window(), Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(shown(host->find("searchRow")), testsupport::patienceMs);
        QQuickItem *field = host->find("searchField");
        QTRY_VERIFY_WITH_TIMEOUT(field->hasActiveFocus(), testsupport::patienceMs);
        typeText(&host->window(), "budget");
        QCOMPARE(LedeboardModel::shared().query(), "budget");

        // Takes the cursor out of the field with the row still open. The second Ctrl+F must bring
        // it back and not work as a toggle that closes the row, which would also clear the query.
        field->setFocus(false);
        QVERIFY(!field->hasActiveFocus());
        QTest::keyClick(&host->window(), Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(field->hasActiveFocus(), testsupport::patienceMs);
        QVERIFY(host->controller().searchVisible());
        QCOMPARE(LedeboardModel::shared().query(), "budget");
    }

    void refreshKeyRereadsBear() {
        // The signal is expected once per refresh even though access is the same before and after,
        // and it has to come within the key press, as nothing waits for it.
        QSignalSpy spy(&LedeboardModel::shared(), &LedeboardModel::accessChanged);
        QTest::keyClick(&host->window(), Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(spy.count(), 1);
    }

    void settingsButtonOnlyWhenOffered() {
        QQuickItem *settings = host->find("settingsButton");
        QVERIFY(!shown(settings));
        // The button depends on this property of the root item, and it must appear as soon as the
        // property changes.
        host->root()->setProperty("settingsAvailable", true);
        QVERIFY(shown(settings));
        QSignalSpy requested(&host->controller(), &DashboardController::settingsRequested);
        host->click(settings);
        QCOMPARE(requested.count(), 1);
    }

    void beatMenuFiltersAndShowsTheChoice() {
        QQuickItem *menuButton = host->find("beatMenu");
        QCOMPARE(menuButton->property("tooltip").toString(), "Filter by beat");
        host->click(menuButton);
        QQuickItem *item = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((item = host->clickable("beatItem_uk-royals")),
                                 testsupport::patienceMs);
        host->click(item);
        QCOMPARE(LedeboardModel::shared().beatFilter(), std::optional<QString>("uk-royals"));
        QCOMPARE(menuButton->property("tooltip").toString(), "Beat: UK-Royals");
        // The symbol takes the accent colour while a filter is set, and the tooltip names the
        // beat, so an active filter can be noticed with the menu closed.
        QCOMPARE(menuButton->property("symbolColor").value<QColor>(),
                 AppSettings::shared().accentColor());
        QCOMPARE(text(host->find("inProgressText")), "1 in progress");
        QTRY_COMPARE_WITH_TIMEOUT(host->findAll("cardTitle").size(), 1, testsupport::patienceMs);
    }

    // A choice closes its menu, whatever it changes: the filter, nothing, or the card's place.
    void menusCloseAfterAChoice_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("choice");
        QTest::newRow("a beat") << "beatMenu"
                                << "beatMenuPopup"
                                << "beatItem_uk-royals";
        QTest::newRow("all beats") << "beatMenu"
                                   << "beatMenuPopup"
                                   << "beatItem_all";
        QTest::newRow("the current status") << "statusMenuButton"
                                            << "statusMenu"
                                            << "statusItem_inProgress";
        QTest::newRow("another status") << "statusMenuButton"
                                        << "statusMenu"
                                        << "statusItem_completed";
    }
    void menusCloseAfterAChoice() {
        QFETCH(QString, button);
        QFETCH(QString, menu);
        QFETCH(QString, choice);
        FakeBear bear;
        QTRY_COMPARE_WITH_TIMEOUT(host->findAll("cardTitle").size(), 2, testsupport::patienceMs);
        host->click(host->find(button));
        // The popup is looked up as a QObject below the button, since a Qt Quick Controls popup is
        // not itself an item. QPointer turns null if it is destroyed, which happens when a moved
        // card is taken from the list with its menu.
        QPointer<QObject> popup = host->find(button)->findChild<QObject *>(menu);
        QVERIFY(popup);
        // `opened` turns true only after the opening transition, so the choice is not clicked in a
        // menu still on its way in. `visible` is used for the end because it stays true until the
        // closing transition is over.
        QTRY_VERIFY_WITH_TIMEOUT(popup->property("opened").toBool(), testsupport::patienceMs);
        QQuickItem *item = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((item = host->clickable(choice)), testsupport::patienceMs);
        host->click(item);
        // Moved, the card and its menu may be gone altogether.
        QTRY_VERIFY_WITH_TIMEOUT(!popup || !popup->property("visible").toBool(),
                                 testsupport::patienceMs);
        QVERIFY(!shown(host->find(choice))); // nothing of the menu is left on screen
    }

    void textSizeAndThemeApplyAtOnce() {
        QQuickItem *title = host->find("titleText");
        const double large = title->property("font").value<QFont>().pointSizeF();
        QTRY_VERIFY_WITH_TIMEOUT(!host->findAll("cardTitle").isEmpty(), testsupport::patienceMs);
        QQuickItem *cardTitle = host->findAll("cardTitle").first();
        const double cardLarge = cardTitle->property("font").value<QFont>().pointSizeF();

        AppSettings::shared().setTextSize(AppTextSize::extraLarge);
        // Divides out the factor for `large`, 1.2, and applies the one for `extraLarge`, 1.45: 12
        // points would become 10 and then 14.5. Nothing waits, so the change must reach existing
        // items within the call.
        QCOMPARE(title->property("font").value<QFont>().pointSizeF(), large / 1.2 * 1.45);
        // Measures the same card item as before. Cards have to be restyled in place; if a size
        // change rebuilt them, the pointer would no longer be valid.
        QCOMPARE(cardTitle->property("font").value<QFont>().pointSizeF(), cardLarge / 1.2 * 1.45);
        // The fixed fonts of the access states do not scale: checked in their own test file.

        QQuickItem *bar = host->find("accentBar");
        QCOMPARE(bar->property("color").value<QColor>(), accent(AppTheme::aurora));
        AppSettings::shared().setTheme(AppTheme::midnight);
        QCOMPARE(bar->property("color").value<QColor>(), accent(AppTheme::midnight));
        QCOMPARE(bar->property("endColor").value<QColor>(), accentSecondary(AppTheme::midnight));
        // The accent follows the theme, but the card's surface stays white under `midnight` as
        // well.
        QCOMPARE(host->find("cardSurface")->property("color").value<QColor>(), QColor("white"));
    }

    void hoverOnlyChangesTheBorder() {
        QTRY_VERIFY_WITH_TIMEOUT(!host->findAll("cardSurface").isEmpty(), testsupport::patienceMs);
        QQuickItem *surface = host->findAll("cardSurface").first();
        const QColor resting = surface->property("strokeColor").value<QColor>();
        // The alpha is compared as a rounded percentage, because a colour keeps it as an integer
        // and 0.12 may not come back exactly.
        QCOMPARE(qRound(resting.alphaF() * 100), 12);
        QTest::mouseMove(&host->window(), surface->mapToScene(QPointF(20, 10)).toPoint());
        QTRY_COMPARE_WITH_TIMEOUT(
            qRound(surface->property("strokeColor").value<QColor>().alphaF() * 100), 50,
            testsupport::patienceMs);
        QCOMPARE(surface->property("color").value<QColor>(), QColor("white"));
    }

    // The popover hides under the pointer and gets no leave event: reopened, it shows neither
    // the hover border nor the tooltip of before.
    void reopeningShowsNoHoverOrTooltipFromBefore() {
        QTRY_VERIFY_WITH_TIMEOUT(!host->findAll("cardSurface").isEmpty(), testsupport::patienceMs);
        QQuickItem *surface = host->findAll("cardSurface").first();
        QQuickItem *open = host->findAll("openButton").first();
        // Reads the border's opacity as a percentage: 12 at rest, 50 under the pointer.
        const auto border = [surface] {
            return qRound(surface->property("strokeColor").value<QColor>().alphaF() * 100);
        };
        QTest::mouseMove(&host->window(), open->mapToScene(QPointF(20, 8)).toPoint());
        QTRY_COMPARE_WITH_TIMEOUT(border(), 50, testsupport::patienceMs);
        QTRY_VERIFY_WITH_TIMEOUT(host->findText("Open in Bear"),
                                 testsupport::patienceMs); // the tooltip, after its delay

        host->window().hide();
        QVERIFY(host->show());
        // Checked straight after showing, without a wait. A border that faded from 50 to 12 only
        // after the window appeared would fail, as it would be seen for a moment.
        QCOMPARE(border(), 12);
        QVERIFY(!host->findText("Open in Bear"));
    }

    // Another status tab starts at its newest story, wherever the last one was scrolled to.
    void switchingStatusScrollsToTheTop() {
        library = std::make_unique<BearLibrary>();
        // Thirty stories in both statuses make both lists long enough to scroll. The times fall
        // with the number, so "Progress 0" and "Waiting 0" lead their lists.
        for (int i = 0; i < 30; ++i) {
            library->insertNote(note(QString("P%1").arg(i), QString("Progress %1").arg(i),
                                     "#stories/in-progress", 1000 - i));
            library->insertNote(note(QString("N%1").arg(i), QString("Waiting %1").arg(i),
                                     "#stories/not-started", 900 - i));
        }
        library->close();
        LedeboardModel::shared().refresh();
        QQuickItem *list = host->find("storyList");
        QVERIFY(list);
        // The last position is the content's height less the visible height: content of 3000 in a
        // view of 500 gives 2500. Setting contentY jumps there without an animation.
        const auto scrollToEnd = [list] {
            list->setProperty("contentY",
                              list->property("contentHeight").toReal() - list->height());
        };
        const auto atTop = [list] { return list->property("atYBeginning").toBool(); };
        QTRY_VERIFY_WITH_TIMEOUT(list->property("contentHeight").toReal() > list->height() * 2,
                                 testsupport::patienceMs);
        scrollToEnd();
        // Without this check the test would prove nothing, since a list that never left the top
        // would pass the ones below.
        QVERIFY(!atTop());

        host->click(host->find("segment:notStarted"));
        QCOMPARE(host->controller().selectedStatus(), "notStarted");
        QTRY_VERIFY_WITH_TIMEOUT(atTop(), testsupport::patienceMs);
        QQuickItem *first = host->findText("Waiting 0");
        QVERIFY(first);
        // Maps the title's upper edge into the list's coordinates. A value from 0 to below the
        // list's height means the newest story is really in view, beyond the list saying it is at
        // its beginning.
        const qreal top = first->mapToItem(list, QPointF(0, 0)).y();
        QVERIFY(top >= 0 && top < list->height());

        scrollToEnd();
        QVERIFY(!atTop());
        QTest::keyClick(&host->window(), Qt::Key_2, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(atTop(), testsupport::patienceMs);
        QVERIFY(host->findText("Progress 0"));
    }

    // Shown again after stories arrived and the text size changed while it was hidden, the list
    // starts at the newest story, the keys' highlight on it.
    void reopeningStartsAtTheNewestStory() {
        library = std::make_unique<BearLibrary>();
        writeLongList(*library, 30);
        library->close();
        LedeboardModel::shared().refresh();
        QQuickItem *list = host->find("storyList");
        QTRY_VERIFY_WITH_TIMEOUT(list->property("contentHeight").toReal() > list->height() * 2,
                                 testsupport::patienceMs);
        list->forceActiveFocus();
        // Moves by keys, not by the wheel. The highlight takes the list along, but this does not
        // count as a place the user scrolled to, so reopening starts at the top; the next test
        // covers the wheel.
        for (int i = 0; i < 8; ++i)
            QTest::keyClick(&host->window(), Qt::Key_Down);
        QVERIFY(list->property("currentIndex").toInt() >= 8);
        QTRY_VERIFY_WITH_TIMEOUT(!list->property("atYBeginning").toBool(), testsupport::patienceMs);

        // Hidden before library and text size change, so that the list gets both changes while
        // nobody sees it. Waiting for the read here makes the stories arrive before the window is
        // shown again.
        host->window().hide();
        library = std::make_unique<BearLibrary>();
        writeLongList(*library, 30, 3);
        library->close();
        AppSettings::shared().setTextSize(AppTextSize::extraLarge);
        LedeboardModel::shared().refresh();
        QTRY_VERIFY_WITH_TIMEOUT(!LedeboardModel::shared().isReading(), testsupport::patienceMs);
        QVERIFY(host->show());

        QTRY_COMPARE_WITH_TIMEOUT(topCardTitle(), "Fresh 2", testsupport::patienceMs);
        QVERIFY(list->property("atYBeginning").toBool());
        // View and highlight are checked separately: index 0 could still belong to an item left
        // from the old list, so the current item's id has to be that of the newest story as well.
        QCOMPARE(list->property("currentIndex").toInt(), 0);
        QCOMPARE(list->property("currentItem").value<QQuickItem *>()->property("noteId").toString(),
                 "F2");
    }

    // A list the user scrolled keeps its place when shown again, stories arriving above it or
    // not; scrolled back to the top, it follows the newest story again.
    void aListTheUserScrolledKeepsItsPlace() {
        library = std::make_unique<BearLibrary>();
        writeLongList(*library, 30);
        library->close();
        LedeboardModel::shared().refresh();
        QQuickItem *list = host->find("storyList");
        QTRY_VERIFY_WITH_TIMEOUT(list->property("contentHeight").toReal() > list->height() * 2,
                                 testsupport::patienceMs);
        const auto settled = [list] { return !list->property("moving").toBool(); };
        turnWheel(host->window(), list, 3);
        QTRY_VERIFY_WITH_TIMEOUT(settled(), testsupport::patienceMs);
        QVERIFY(!list->property("atYBeginning").toBool());
        // The title at the top serves as the measure of the place. A position in pixels would not
        // do, because a story arriving above shifts the same card further down.
        const QString scrolledTo = topCardTitle();
        QVERIFY2(scrolledTo.startsWith("Progress ") && scrolledTo != "Progress 0",
                 qPrintable(scrolledTo));

        // The macros in this lambda return only from the lambda, so after a failed wait the test
        // goes on, with the failure recorded.
        const auto reopenWith = [this](int fresh) {
            host->window().hide();
            library = std::make_unique<BearLibrary>();
            writeLongList(*library, 30, fresh);
            library->close();
            LedeboardModel::shared().refresh();
            QTRY_VERIFY_WITH_TIMEOUT(!LedeboardModel::shared().isReading(),
                                     testsupport::patienceMs);
            QVERIFY(host->show());
        };
        reopenWith(1);
        QTRY_COMPARE_WITH_TIMEOUT(host->controller().displayedNotes()->count(), 31,
                                  testsupport::patienceMs);
        QVERIFY(QQuickTest::qWaitForPolish(&host->window(), testsupport::patienceMs));
        // "Fresh 0" was added above, and still the same card must be at the top. The wait for 31
        // stories and for the layout makes sure that the new list is the one being measured.
        QCOMPARE(topCardTitle(), scrolledTo);

        // Back at the very top the list counts as not scrolled, so the next opening must show the
        // newest story, "Fresh 1" with time 2001.
        QVERIFY(turnWheelUntil(host->window(), list, -3, "atYBeginning"));
        reopenWith(2);
        QTRY_COMPARE_WITH_TIMEOUT(topCardTitle(), "Fresh 1", testsupport::patienceMs);
    }

    // The line after a move is one row, its text then "Undo" close beside it, as wide as they
    // need; while it shows, the list scrolls far enough for its last card to stand clear of it.
    void theUndoLineLeavesTheListsEndInReach() {
        library = std::make_unique<BearLibrary>();
        // The time 5000 puts this story first, where its menu can be reached without scrolling.
        // Its title mixes scripts and an emoji, whose widths and heights may differ, to test that
        // the line still fits its text on one row.
        library->insertNote(note("M1", "Çağrı İzmir — 東京 📰",
                                 "# Çağrı İzmir — 東京 📰\n#stories/in-progress", 5000));
        writeLongList(*library, 30); // left open: the stand-in for Bear writes to it
        LedeboardModel::shared().refresh();
        FakeBear bear(library.get());
        // The returned timer is not needed here; it is installed so that the line does not run out
        // during the measuring and scrolling below.
        testsupport::ManualNoticeTimer::installIn(*host->controller().notice());
        QQuickItem *list = host->find("storyList");
        QTRY_VERIFY_WITH_TIMEOUT(list->property("contentHeight").toReal() > list->height() * 2,
                                 testsupport::patienceMs);

        QQuickItem *menuButton = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(menuButton = menuButtonOf("M1"), testsupport::patienceMs);
        host->click(menuButton);
        QQuickItem *completed = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((completed = host->clickable("statusItem_completed")),
                                 testsupport::patienceMs);
        host->click(completed);
        QTRY_COMPARE_WITH_TIMEOUT(bear.requests().size(), 1, testsupport::patienceMs);
        QQuickItem *bar = host->find("noticeBar");
        QTRY_VERIFY_WITH_TIMEOUT(shown(bar), testsupport::patienceMs);
        // The bar sizes itself to its text, so its rectangles are read only when the pending
        // layout is done.
        QVERIFY(QQuickTest::qWaitForPolish(&host->window(), testsupport::patienceMs));

        QQuickItem *message = host->find("noticeText");
        QQuickItem *action = host->find("noticeAction");
        QCOMPARE(text(message), "Moved “Çağrı İzmir — 東京 📰” to Completed");
        QCOMPARE(message->property("lineCount").toInt(), 1);
        const QRectF messageRect = sceneRect(message);
        const QRectF actionRect = sceneRect(action);
        const QRectF barRect = sceneRect(bar);
        // Side by side, the dash between them, centred on the same line.
        QVERIFY2(actionRect.left() > messageRect.right() &&
                     actionRect.left() - messageRect.right() < 30,
                 qPrintable(QString("text ends at %1, Undo starts at %2")
                                .arg(messageRect.right())
                                .arg(actionRect.left())));
        QVERIFY(qAbs(actionRect.center().y() - messageRect.center().y()) <= 2);
        // At most 16 between Undo and the bar's right edge, at least 16 to the left of the bar.
        // With a list 400 wide the bar must stay under 368, so it cannot simply span the list.
        QVERIFY(barRect.right() - actionRect.right() <= 16);
        QVERIFY(barRect.left() >= 16 && barRect.width() < list->width() - 32);

        QVERIFY(turnWheelUntil(host->window(), list, 3, "atYEnd"));
        QQuickItem *lastMenu = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(lastMenu = menuButtonOf("P29"), testsupport::patienceMs);
        const QRectF lastMenuRect = sceneRect(lastMenu);
        const QRectF listRect = sceneRect(list);
        // Compared in scene coordinates, since card and bar have different parents. The menu
        // button of the last card must end above the bar's upper edge, not merely inside the list.
        QVERIFY2(lastMenuRect.bottom() < barRect.top() && lastMenuRect.bottom() < listRect.bottom(),
                 qPrintable(QString("the last card's menu ends at %1, the line starts at %2")
                                .arg(lastMenuRect.bottom())
                                .arg(barRect.top())));
        // A real click proves what the rectangles suggest: if the bar lay over the button it would
        // take the click, and the menu would not open.
        host->click(lastMenu);
        QTRY_VERIFY_WITH_TIMEOUT((completed = host->clickable("statusItem_completed")),
                                 testsupport::patienceMs);
    }

private:
    // The title of the card at the top of the list's view.
    QString topCardTitle() const {
        // Picks the title whose lower edge is the nearest below the list's top, as the order of
        // findAll() need not be the order on screen. With lower edges at -5, 60 and 130 it is the
        // one at 60. The result is empty when no title is in view.
        QQuickItem *list = host->find("storyList");
        QString top;
        qreal topY = std::numeric_limits<qreal>::max();
        for (QQuickItem *title : host->findAll("cardTitle")) {
            if (!shown(title))
                continue;
            // The lower edge is used, so a title partly cut off at the top still counts and one
            // scrolled out completely does not.
            const qreal y = title->mapToItem(list, QPointF(0, title->height())).y();
            if (y > 0 && y < list->height() && y < topY) {
                topY = y;
                top = text(title);
            }
        }
        return top;
    }

    // The "…" button of the shown card of the story with that id, or null.
    QQuickItem *menuButtonOf(const QString &id) const {
        for (QQuickItem *button : host->findAll("statusMenuButton")) {
            // Climbs from the button through its parents until one carries the wanted `noteId`. An
            // item without that property reads as an empty string, so `id` must not be empty or
            // the button itself would match.
            for (QQuickItem *item = button; item; item = item->parentItem()) {
                if (item->property("noteId").toString() == id)
                    return shown(button) ? button : nullptr;
            }
        }
        return nullptr;
    }

    // Opens the menu of the card of the story with that id, wherever the card is in the list,
    // and clicks the item with that object name; false when either never showed.
    bool chooseInCardMenu(const QString &id, const QString &item) {
        // Does not scroll, but waits for the button to be there and shown. It uses qWaitFor
        // because the QTRY macros return without a value, which a function returning bool cannot
        // do. True means the entry was clicked, not that the move was carried out.
        QQuickItem *menuButton = nullptr;
        if (!QTest::qWaitFor([&] { return (menuButton = menuButtonOf(id)) != nullptr; },
                             testsupport::patienceMs))
            return false;
        host->click(menuButton);
        QQuickItem *choice = nullptr;
        if (!QTest::qWaitFor([&] { return (choice = host->clickable(item)) != nullptr; },
                             testsupport::patienceMs))
            return false;
        host->click(choice);
        return true;
    }

    // Replaced by tests that need other notes. Where a FakeBear was given the raw pointer, the
    // library must live as long as that FakeBear does.
    std::unique_ptr<BearLibrary> library;
    // Owns the window and gives access to its controller; made anew in init(), so item pointers
    // from one test are worthless in the next.
    std::unique_ptr<DashboardHost> host;
};

// Supplies main(), which creates the application object and runs the slots. The .moc file is
// included below because a class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_MAIN(DashboardViewTest)
#include "tst_dashboard_view.moc"
