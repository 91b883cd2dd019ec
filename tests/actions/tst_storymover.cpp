// A story's move from the request to what came of it: the note's text read off the calling
// thread, the request, the list at once, the answer of the system, the line and the undo.

#include "actions/StoryMover.h"
#include "reader/BearDatabase.h"
#include "store/LedeboardModel.h"
#include "support/BearLibrary.h"
#include "support/FakeBear.h"
#include "support/HeldReads.h"
#include "support/Moves.h"
#include "support/Patience.h"
#include "support/StandInOpener.h"
#include "support/Stories.h"
#include "support/TestSupport.h"

#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

using namespace testsupport;
using Result = MoveOutcome::Result;

namespace {

QString resultName(Result result) {
    switch (result) {
    case Result::nothingToMove:
        return QStringLiteral("nothing to move");
    case Result::refused:
        return QStringLiteral("refused");
    case Result::notReached:
        return QStringLiteral("not reached");
    case Result::moved:
        return QStringLiteral("moved");
    }
    return {};
}

} // namespace

class StoryMoverTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { platform::setUrlHandler({}); }

    // A move end to end: the request reaches Bear, the list changes at once, and the refresh
    // that follows shows what Bear stored.
    void moveEndToEnd() {
        BearLibrary bear;
        bear.insertNote(note("A", "Vote", "# Vote\n#stories/in-progress", 30));
        bear.insertNote(note("B", "Budget", "# Budget\n#stories/not-started", 20));
        FakeBear fakeBear(&bear);
        fakeBear.setClock(10);
        LedeboardModel model;
        model.refresh();
        QSignalSpy notes(&model, &LedeboardModel::notesChanged);
        QSignalSpy access(&model, &LedeboardModel::accessChanged);

        model.setQuery("vote");
        QCOMPARE(ids(model.filteredNotes(Status::inProgress)), QStringList{"A"});
        const std::optional<MoveOutcome> moved = moveAndWait(model, "A", Status::completed);
        QVERIFY(moved);
        QCOMPARE(resultName(moved->result), resultName(Result::moved));
        QCOMPARE(moved->text(), QString("Moved \u201cVote\u201d to Completed"));
        QCOMPARE(notes.size(), 1);
        QCOMPARE(ids(model.filteredNotes(Status::inProgress)), QStringList{});
        QCOMPARE(ids(model.filteredNotes(Status::completed)), QStringList{"A"});
        QCOMPARE(ids(model.notes()), (QStringList{"A", "B"}));
        QCOMPARE(model.notes()[0].status, Status::completed);
        QCOMPARE(model.notes()[0].text.toString(), QString("# Vote\n#stories/in-progress"));
        QCOMPARE(fakeBear.requests().size(), 1);
        QCOMPARE(fakeBear.requests()[0].action, QString("/add-text"));
        QCOMPARE(bear.textOf("A"), std::optional<QString>("# Vote\n#stories/completed"));
        QCOMPARE(access.size(), 0);

        // Bear dated its change earlier than B, so the refresh also re-sorts the list. The
        // access is checked when the refresh starts, the list assigned when its read completes.
        QTRY_COMPARE_WITH_TIMEOUT(access.size(), 1, patienceMs);
        QTRY_COMPARE_WITH_TIMEOUT(notes.size(), 2, patienceMs);
        QCOMPARE(ids(model.notes()), (QStringList{"B", "A"}));
        QCOMPARE(model.notes()[1].status, Status::completed);
        QCOMPARE(model.notes()[1].text.toString(), QString("# Vote\n#stories/completed"));
        QCOMPARE(model.notes()[1].modified, 10.0);
    }

    // Bear did not carry out the change: the refresh restores what the database says.
    void moveUndoneByRefresh() {
        BearLibrary bear;
        bear.insertNote(note("A", "Vote", "# Vote\n#stories/in-progress", 30));
        FakeBear fakeBear; // receives requests, changes nothing
        LedeboardModel model;
        model.refresh();
        QSignalSpy access(&model, &LedeboardModel::accessChanged);
        QSignalSpy notes(&model, &LedeboardModel::notesChanged);
        QVERIFY(moveAndWait(model, "A", Status::notStarted));
        QCOMPARE(model.notes()[0].status, Status::notStarted);
        QCOMPARE(fakeBear.requests().size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(access.size(), 1, patienceMs);
        QTRY_COMPARE_WITH_TIMEOUT(notes.size(), 2, patienceMs);
        QCOMPARE(model.notes()[0].status, Status::inProgress);
    }

    // The undo of a move that reached Bear: the same request from the new status back to the
    // old one, with the text Bear stores after the move.
    void undoMovesBack() {
        BearLibrary bear;
        bear.insertNote(note("A", "Vote", "# Vote\n#stories/in-progress", 30));
        FakeBear fakeBear(&bear);
        LedeboardModel model;
        model.refresh();
        StoryMover mover(model);
        QObject context;
        std::optional<MoveOutcome> moved;
        mover.move("A", Status::completed, &context, [&](const auto &came) { moved = came; });
        QTRY_VERIFY_WITH_TIMEOUT(moved.has_value(), patienceMs);
        QCOMPARE(resultName(moved->result), resultName(Result::moved));

        std::optional<MoveOutcome> back;
        mover.undo(*moved, &context, [&](const auto &came) { back = came; });
        QTRY_VERIFY_WITH_TIMEOUT(back.has_value(), patienceMs);
        QCOMPARE(resultName(back->result), resultName(Result::moved));
        QCOMPARE(back->from, Status::completed);
        QCOMPARE(back->to, Status::inProgress);
        QCOMPARE(model.noteWithId("A")->status, Status::inProgress);
        QCOMPARE(fakeBear.requests().size(), 2);
        QCOMPARE(bear.textOf("A"), std::optional<QString>("# Vote\n#stories/in-progress"));
    }

    // Nothing is sent, and the list stays as it was, when the note's text cannot be trusted
    // (Bear writes during every copy of it) or no longer holds the tag the list shows; the line
    // says why.
    void aMoveThatCannotBeSentChangesNothing_data() {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("text");
        QTest::newRow("text unreadable")
            << "untrusted copy"
            << "Couldn't move \u201cVote\u201d: its current text could not be read, so nothing "
               "was sent to Bear.";
        QTest::newRow("tag gone") << "tag removed"
                                  << "Couldn't move \u201cVote\u201d: the note no longer holds "
                                     "the tag #stories/in-progress, so nothing was sent to Bear.";
    }
    void aMoveThatCannotBeSentChangesNothing() {
        QFETCH(QString, cause);
        QFETCH(QString, text);
        BearLibrary bear(BearLibrary::defaultPath(), BearLibrary::Journal::wal);
        bear.insertNote(note("A", "Vote", "# Vote\n#stories/in-progress", 30));
        FakeBear fakeBear(&bear);
        LedeboardModel model;
        model.refresh();
        double clock = 40;
        if (cause == "untrusted copy")
            BearDatabase::setCopyObserver([&] {
                bear.replaceText("A", "# Vote\nnewer\n#stories/in-progress", clock);
                clock += 1;
            });
        else
            bear.replaceText("A", "# Vote\nfiled", clock);
        const auto restoreObserver = qScopeGuard([] { BearDatabase::setCopyObserver({}); });
        QSignalSpy notes(&model, &LedeboardModel::notesChanged);

        const std::optional<MoveOutcome> refused = moveAndWait(model, "A", Status::completed);
        QVERIFY(refused);
        QCOMPARE(resultName(refused->result), resultName(Result::refused));
        QCOMPARE(refused->text(), text);
        QVERIFY(fakeBear.requests().isEmpty());
        QCOMPARE(notes.size(), 0);
        QCOMPARE(model.noteWithId("A")->status, Status::inProgress);
        QVERIFY(!model.isRefreshScheduled());
    }

    void aMoveThatHasNothingToMove_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<Status>("status");
        QTest::newRow("same status") << "A" << Status::inProgress;
        QTest::newRow("unknown id") << "Z" << Status::completed;
    }
    void aMoveThatHasNothingToMove() {
        QFETCH(QString, id);
        QFETCH(Status, status);
        BearLibrary bear;
        bear.insertNote(note("A", "Vote", "#stories/in-progress", 30));
        FakeBear fakeBear(&bear);
        LedeboardModel model;
        model.refresh();
        const QList<StoryNote> before = model.notes();
        QSignalSpy notes(&model, &LedeboardModel::notesChanged);
        QSignalSpy access(&model, &LedeboardModel::accessChanged);
        const std::optional<MoveOutcome> outcome = moveAndWait(model, id, status);
        QVERIFY(outcome);
        QCOMPARE(resultName(outcome->result), resultName(Result::nothingToMove));
        QCOMPARE(outcome->text(), QString());
        QVERIFY(!model.isRefreshScheduled());
        QCOMPARE(model.notes(), before);
        QCOMPARE(notes.size(), 0);
        QCOMPARE(access.size(), 0);
        QVERIFY(fakeBear.requests().isEmpty());
    }

    // The note's current text is read on another thread: nothing is sent and nothing changes
    // until it has been read; then the request carries that text, the list shows the move and
    // the caller learns what came of it. Moves complete in the order asked.
    void movesReadTheTextOffTheCallingThread() {
        LedeboardModel model;
        model.setNotes({story("A", "Vote", "#stories/in-progress", 30),
                        story("B", "Budget", "#stories/not-started", 20)});
        FakeBear bear;
        QSemaphore permits;
        std::atomic<bool> offTheCallingThread = true;
        QThread *const caller = QThread::currentThread();
        model.setNoteTextReader([&](const QString &id) -> std::optional<QString> {
            offTheCallingThread = offTheCallingThread && QThread::currentThread() != caller;
            permits.acquire();
            return "# " + id + " as Bear stores it\n" +
                   (id == "A" ? "#stories/in-progress" : "#stories/not-started");
        });
        StoryMover mover(model);
        QObject context;
        QStringList done;
        mover.move("A", Status::completed, &context,
                   [&](const auto &outcome) { done << resultName(outcome.result) + " A"; });
        mover.move("B", Status::inProgress, &context,
                   [&](const auto &outcome) { done << resultName(outcome.result) + " B"; });
        QCoreApplication::processEvents();
        QVERIFY(bear.requests().isEmpty());
        QVERIFY(done.isEmpty());
        QCOMPARE(model.notes()[0].status, Status::inProgress);

        permits.release(2);
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 2, patienceMs);
        QCOMPARE(done, (QStringList{"moved A", "moved B"}));
        QVERIFY(offTheCallingThread);
        QCOMPARE(bear.requests().size(), 2);
        QCOMPARE(bear.requests()[0].item("id"), std::optional<QString>("A"));
        QCOMPARE(bear.requests()[0].item("text"),
                 std::optional<QString>("# A as Bear stores it\n#stories/completed"));
        QCOMPARE(bear.requests()[1].item("id"), std::optional<QString>("B"));
        QCOMPARE(model.notes()[0].status, Status::completed);
        QCOMPARE(model.notes()[1].status, Status::inProgress);
        QVERIFY(model.isRefreshScheduled());
    }

    // While the text is read the list may change: a story gone, or already of the new status,
    // is not moved; a request that did not reach Bear leaves the story as it was; a caller gone
    // meanwhile hears nothing, though the move is made.
    void aMoveCompletesAgainstTheListOfThen_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<Status>("statusAfter");
        QTest::addColumn<QString>("heard");
        QTest::newRow("nothing changed") << "" << true << Status::completed << "moved";
        QTest::newRow("story gone") << "gone" << false << Status::inProgress << "nothing to move";
        QTest::newRow("already moved")
            << "moved" << false << Status::completed << "nothing to move";
        QTest::newRow("not handed over")
            << "no handler" << true << Status::inProgress << "not reached";
        QTest::newRow("caller gone") << "caller gone" << true << Status::completed << "";
    }
    void aMoveCompletesAgainstTheListOfThen() {
        QFETCH(QString, change);
        QFETCH(bool, sent);
        QFETCH(Status, statusAfter);
        QFETCH(QString, heard);
        LedeboardModel model;
        const StoryNote vote = story("A", "Vote", "#stories/in-progress", 30);
        const StoryNote budget = story("B", "Budget", "#stories/not-started", 20);
        model.setNotes({vote, budget});
        int requests = 0;
        const auto outcome = change == "no handler" ? platform::UrlOpenResult::Outcome::noHandler
                                                    : platform::UrlOpenResult::Outcome::opened;
        platform::setUrlHandler([&requests, outcome](const QUrl &) {
            ++requests;
            return platform::UrlOpenResult{outcome, 0, 0};
        });
        QSemaphore permits;
        model.setNoteTextReader([&](const QString &) -> std::optional<QString> {
            permits.acquire();
            return QString("#stories/in-progress");
        });
        StoryMover mover(model);
        auto context = std::make_unique<QObject>();
        QStringList done;
        mover.move("A", Status::completed, context.get(),
                   [&](const auto &came) { done << resultName(came.result); });
        if (change == "gone")
            model.setNotes({budget});
        if (change == "moved") {
            StoryNote moved = vote;
            moved.status = Status::completed;
            model.setNotes({moved, budget});
        }
        if (change == "caller gone")
            context.reset();
        permits.release();
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), heard.isEmpty() ? 0 : 1, patienceMs);
        if (heard.isEmpty())
            QTRY_COMPARE_WITH_TIMEOUT(model.noteWithId("A")->status, statusAfter, patienceMs);
        else
            QCOMPARE(done.first(), heard);
        QCOMPARE(requests, sent ? 1 : 0);
        if (const std::optional<StoryNote> after = model.noteWithId("A"))
            QCOMPARE(after->status, statusAfter);
    }

    // On a desktop that is slow to take a request, the move shows at once and this thread goes
    // on; a read asked for meanwhile waits for the system's answer. Then a request handed over
    // schedules the refresh and the caller hears it; one the opener refused puts the story back
    // and the caller hears why. Either way the read that waited follows.
    void aMoveShowsAtOnceAndHearsTheSystemLater_data() {
        QTest::addColumn<int>("openerExitStatus");
        QTest::addColumn<Status>("statusAfter");
        QTest::addColumn<bool>("refreshScheduled");
        QTest::addColumn<QString>("text");
        QTest::newRow("handed over")
            << 0 << Status::completed << true << "Moved \u201cVote\u201d to Completed";
        QTest::newRow("opener refused")
            << 4 << Status::inProgress << false
            << "Couldn't send this to Bear: xdg-open failed (exit status 4).";
    }
    void aMoveShowsAtOnceAndHearsTheSystemLater() {
        QFETCH(int, openerExitStatus);
        QFETCH(Status, statusAfter);
        QFETCH(bool, refreshScheduled);
        QFETCH(QString, text);
        QVERIFY(writeSettledLibrary());
        LedeboardModel model;
        const StoryNote vote = story("A", "Vote", "#stories/in-progress", 30);
        model.setNotes({vote});
        HeldReads reads(model, {QList{vote}});
        model.setNoteTextReader(
            [](const QString &) { return QString("# Vote\n#stories/in-progress"); });
        StandInOpener opener(openerExitStatus);
        StoryMover mover(model);
        QObject context;
        std::optional<MoveOutcome> heard;

        mover.move("A", Status::completed, &context, [&heard](const auto &came) { heard = came; });
        QTRY_VERIFY_WITH_TIMEOUT(model.isHandingOver(), patienceMs);
        QCOMPARE(model.noteWithId("A")->status, Status::completed);
        QTRY_COMPARE_WITH_TIMEOUT(opener.lookups(), 1, patienceMs);
        model.requestRefresh();
        QCoreApplication::processEvents();
        QVERIFY(!heard);
        QCOMPARE(reads.started(), 0);
        QVERIFY(!model.isRefreshScheduled());

        opener.release();
        QTRY_VERIFY_WITH_TIMEOUT(heard.has_value(), patienceMs);
        QVERIFY(heard->sent);
        QCOMPARE(heard->sent->handedOver(), openerExitStatus == 0);
        QCOMPARE(heard->sent->exitCode, openerExitStatus);
        QCOMPARE(heard->text(), text);
        QCOMPARE(opener.openedUrls().size(), 1);
        QVERIFY(opener.openedUrls()[0].contains("%23stories%2Fcompleted"));
        QCOMPARE(model.noteWithId("A")->status, statusAfter);
        QCOMPARE(model.isRefreshScheduled(), refreshScheduled);
        QVERIFY(!model.isHandingOver());
        QTRY_COMPARE_WITH_TIMEOUT(reads.started(), 1, patienceMs);
    }
};

QTEST_GUILESS_MAIN(StoryMoverTest)
#include "tst_storymover.moc"
