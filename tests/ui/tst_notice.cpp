// The short message of the views: shown when posted, gone when its time is up or dismissed.

#include "support/ManualNoticeTimer.h"
#include "ui/Notice.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <limits>

using testsupport::ManualNoticeTimer;

class TestNotice : public QObject {
    Q_OBJECT

private slots:
    void goesAwayByItself() {
        Notice notice;
        ManualNoticeTimer *countdown = ManualNoticeTimer::installIn(notice);
        QSignalSpy changed(&notice, &Notice::changed);
        QVERIFY(!notice.isShown());

        notice.post(QStringLiteral("Couldn't send this to Bear"), 200);

        QVERIFY(notice.isShown());
        QCOMPARE(notice.text(), QStringLiteral("Couldn't send this to Bear"));
        QCOMPARE(changed.size(), 1);
        QVERIFY(countdown->isRunning());
        QCOMPARE(countdown->durationMs(), 200);
        countdown->runOut();
        QVERIFY(!notice.isShown());
        QCOMPARE(notice.text(), QString());
        QCOMPARE(changed.size(), 2);
    }

    void aNewPostReplacesTheTextAndStartsTheTimeAgain() {
        Notice notice;
        ManualNoticeTimer *countdown = ManualNoticeTimer::installIn(notice);
        notice.post(QStringLiteral("first"), 60000);
        notice.post(QStringLiteral("second"), 200);
        QCOMPARE(notice.text(), QStringLiteral("second"));
        QCOMPARE(countdown->durationMs(), 200);
        countdown->runOut();
        QVERIFY(!notice.isShown());

        // The replaced post's time no longer counts: only the newest post's runs.
        notice.post(QStringLiteral("third"), 200);
        notice.post(QStringLiteral("fourth"), 60000);
        QVERIFY(countdown->isRunning());
        QCOMPARE(countdown->durationMs(), 60000);
        QCOMPARE(notice.text(), QStringLiteral("fourth"));
    }

    // The notice's own countdown, given no time at all, runs out when the event loop next runs,
    // not before; a newer post's time replaces it.
    void theOwnCountdownRunsOutInTheEventLoop() {
        Notice notice;
        notice.post(QStringLiteral("text"), 0);
        QVERIFY(notice.isShown());
        QCoreApplication::processEvents();
        QVERIFY(!notice.isShown());

        notice.post(QStringLiteral("first"), 0);
        notice.post(QStringLiteral("second"), std::numeric_limits<int>::max());
        QCoreApplication::processEvents();
        QCOMPARE(notice.text(), QStringLiteral("second"));
    }

    // An action is offered with its label until the notice goes; running it dismisses the
    // notice first and runs once. A plain post takes the action away.
    void anActionRunsOnceAndGoesWithTheNotice() {
        Notice notice;
        ManualNoticeTimer *countdown = ManualNoticeTimer::installIn(notice);
        int runs = 0;
        bool shownWhileRunning = true;
        notice.postWithAction(QStringLiteral("Moved"), QStringLiteral("Undo"), [&] {
            ++runs;
            shownWhileRunning = notice.isShown();
        });
        QCOMPARE(notice.actionLabel(), QStringLiteral("Undo"));
        QCOMPARE(countdown->durationMs(), Notice::defaultDurationMs);
        notice.runAction();
        notice.runAction();
        QCOMPARE(runs, 1);
        QVERIFY(!shownWhileRunning);
        QVERIFY(!notice.isShown());
        QCOMPARE(notice.actionLabel(), QString());
        QVERIFY(!countdown->isRunning());

        notice.postWithAction(QStringLiteral("Moved"), QStringLiteral("Undo"), [&] { ++runs; });
        countdown->runOut();
        QVERIFY(!notice.isShown());
        notice.runAction();
        QCOMPARE(runs, 1);

        notice.postWithAction(QStringLiteral("Moved"), QStringLiteral("Undo"), [&] { ++runs; });
        notice.post(QStringLiteral("Couldn't send this to Bear"));
        QCOMPARE(notice.actionLabel(), QString());
        notice.runAction();
        QCOMPARE(runs, 1);
    }

    void dismissHidesAtOnceAndStopsTheCountdown() {
        Notice notice;
        ManualNoticeTimer *countdown = ManualNoticeTimer::installIn(notice);
        QSignalSpy changed(&notice, &Notice::changed);
        notice.post(QStringLiteral("text"));
        QCOMPARE(countdown->durationMs(), Notice::defaultDurationMs);
        notice.dismiss();
        QVERIFY(!notice.isShown());
        QCOMPARE(notice.text(), QString());
        QVERIFY(!countdown->isRunning());
        QCOMPARE(changed.size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestNotice)
#include "tst_notice.moc"
