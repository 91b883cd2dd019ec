// The short message of the views: shown when posted, gone when its time is up or dismissed.

#include "support/Patience.h"
#include "ui/Notice.h"

#include "support/ManualNoticeTimer.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

class TestNotice : public QObject {
    Q_OBJECT

private slots:
    void goesAwayByItself() {
        Notice notice;
        auto timer = std::make_unique<testsupport::ManualNoticeTimer>();
        testsupport::ManualNoticeTimer *countdown = timer.get();
        notice.setTimer(std::move(timer));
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
        auto timer = std::make_unique<testsupport::ManualNoticeTimer>();
        testsupport::ManualNoticeTimer *countdown = timer.get();
        notice.setTimer(std::move(timer));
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

    // The notice's own timer runs out after the event loop has run, not before.
    void theRealTimerRunsOut() {
        Notice notice;
        notice.post(QStringLiteral("text"), 50);
        QVERIFY(notice.isShown());
        QTRY_VERIFY_WITH_TIMEOUT(!notice.isShown(), testsupport::patienceMs);
    }

    // An action is offered with its label until the notice goes; running it dismisses the
    // notice first and runs once. A plain post takes the action away.
    void anActionRunsOnceAndGoesWithTheNotice() {
        Notice notice;
        auto timer = std::make_unique<testsupport::ManualNoticeTimer>();
        testsupport::ManualNoticeTimer *countdown = timer.get();
        notice.setTimer(std::move(timer));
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

    void dismissHidesAtOnce() {
        Notice notice;
        notice.post(QStringLiteral("text"));
        notice.dismiss();
        QVERIFY(!notice.isShown());
        QCOMPARE(notice.text(), QString());
    }
};

QTEST_GUILESS_MAIN(TestNotice)
#include "tst_notice.moc"
