#include "store/ChangeFollower.h"
#include "store/LedeboardModel.h"
#include "store/LibraryWatcher.h"
#include "store/QuietPeriod.h"
#include "support/BearLibrary.h"
#include "support/Patience.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

using namespace testsupport;

namespace {

// A quiet period that runs out only when the test says so.
class HeldQuietPeriod : public QuietPeriod {
public:
    HeldQuietPeriod() : QuietPeriod(std::chrono::milliseconds(0), std::chrono::milliseconds(0)) {}

    void restart() override {
        ++restarts;
        running = true;
    }
    void stop() override { running = false; }
    // What the timer does when the period runs out.
    void runOut() {
        if (!running)
            return;
        running = false;
        emit elapsed();
    }

    int restarts = 0;
    bool running = false;
};

bool append(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::Append) && file.write(bytes) == bytes.size();
}

} // namespace

class TestChangeFollower : public QObject {
    Q_OBJECT

private slots:
    void cleanup() {
        QDir(QFileInfo(BearLibrary::defaultPath()).absolutePath()).removeRecursively();
    }

    // Several writes in a row while a dashboard shows: one refresh, once they are over. A
    // refresh checks access first, so each refresh is one access assignment.
    void coalescesChangesWhileVisible() {
        LedeboardModel model;
        auto quiet = std::make_unique<HeldQuietPeriod>();
        HeldQuietPeriod &period = *quiet;
        ChangeFollower follower(model, std::move(quiet));
        QSignalSpy refreshes(&model, &LedeboardModel::accessChanged);
        const QObject popover;

        follower.setDashboardVisible(&popover, true);
        for (int i = 0; i < 5; ++i)
            follower.libraryChanged();
        QCOMPARE(period.restarts, 5);
        QCOMPARE(refreshes.size(), 0);
        period.runOut();
        QCOMPARE(refreshes.size(), 1);
        period.runOut();
        QCOMPARE(refreshes.size(), 1);

        follower.libraryChanged();
        period.runOut();
        QCOMPARE(refreshes.size(), 2);
    }

    // With no dashboard on screen a change starts nothing, and hiding the last dashboard drops
    // the refresh that was waiting: the next show reads.
    void followsOnlyWhileADashboardShows() {
        LedeboardModel model;
        auto quiet = std::make_unique<HeldQuietPeriod>();
        HeldQuietPeriod &period = *quiet;
        ChangeFollower follower(model, std::move(quiet));
        QSignalSpy refreshes(&model, &LedeboardModel::accessChanged);
        const QObject popover;
        const QObject window;

        follower.libraryChanged();
        QCOMPARE(period.restarts, 0);

        follower.setDashboardVisible(&popover, true);
        follower.setDashboardVisible(&window, true);
        follower.libraryChanged();
        follower.setDashboardVisible(&popover, false); // the window still shows
        period.runOut();
        QCOMPARE(refreshes.size(), 1);

        follower.libraryChanged();
        follower.setDashboardVisible(&window, false);
        period.runOut();
        QCOMPARE(refreshes.size(), 1);
        follower.libraryChanged();
        QCOMPARE(period.restarts, 2);
    }

    // Writes to the database, to its log, and a log that appears after watching began.
    void watcherSeesWritesToTheDatabaseAndItsLog() {
        BearLibrary bear;
        bear.insertNote(note("A", "Vote", "#stories/in-progress", 1));
        bear.close();
        const QString path = BearLibrary::defaultPath();
        LibraryWatcher watcher(path);
        QSignalSpy changed(&watcher, &LibraryWatcher::changed);

        QVERIFY(append(path, "x"));
        QTRY_VERIFY_WITH_TIMEOUT(changed.size() >= 1, testsupport::patienceMs);

        changed.clear();
        QVERIFY(append(path + "-wal", "x")); // a new file in the folder
        QTRY_VERIFY_WITH_TIMEOUT(changed.size() >= 1, testsupport::patienceMs);

        // Written in place, the new log is watched too; the folder does not change.
        changed.clear();
        QVERIFY(append(path + "-wal", "y"));
        QTRY_VERIFY_WITH_TIMEOUT(changed.size() >= 1, testsupport::patienceMs);
    }

    // Changes at these moments of a fake clock (ms) leave this long a wait after the last one:
    // the quiet period, cut short where it would end past the maximum after the first change.
    void quietPeriodWaitsAtMostTheMaximum_data() {
        QTest::addColumn<QList<int>>("changes");
        QTest::addColumn<int>("remaining");
        QList<int> every200ms;
        for (int at = 0; at <= 1800; at += 200)
            every200ms.append(at);
        QTest::newRow("one change") << QList<int>{0} << 300;
        QTest::newRow("a later change starts the quiet wait again") << QList<int>{0, 250} << 300;
        QTest::newRow("Bear writing every 200 ms") << every200ms << 200;
        QTest::newRow("and once more just before the maximum")
            << (every200ms + QList<int>{1900}) << 100;
        QTest::newRow("a change at the maximum ends the wait at once")
            << (every200ms + QList<int>{2000}) << 0;
        QTest::newRow("a clock that went back") << QList<int>{500, 100} << 300;
    }
    void quietPeriodWaitsAtMostTheMaximum() {
        QFETCH(QList<int>, changes);
        QFETCH(int, remaining);
        const QuietPeriod::Clock::time_point start{std::chrono::hours(1)};
        QuietPeriod::Clock::time_point now = start;
        QuietPeriod period(std::chrono::milliseconds(300), std::chrono::milliseconds(2000),
                           [&now] { return now; });
        QCOMPARE(period.remaining(), std::nullopt);
        for (const int at : changes) {
            now = start + std::chrono::milliseconds(at);
            period.restart();
        }
        QCOMPARE(period.remaining(), std::chrono::milliseconds(remaining));
    }

    // Once a wait has run out, the next change starts a wait of its own, with the maximum
    // counted from that change.
    void quietPeriodStartsAfreshAfterRunningOut() {
        const QuietPeriod::Clock::time_point start{std::chrono::hours(1)};
        QuietPeriod::Clock::time_point now = start;
        QuietPeriod period(std::chrono::milliseconds(300), std::chrono::milliseconds(2000),
                           [&now] { return now; });
        QSignalSpy elapsed(&period, &QuietPeriod::elapsed);
        for (int at = 0; at <= 2000; at += 200) {
            now = start + std::chrono::milliseconds(at);
            period.restart();
        }
        QTRY_COMPARE_WITH_TIMEOUT(elapsed.size(), 1, 10000);
        QCOMPARE(period.remaining(), std::nullopt);
        now = start + std::chrono::milliseconds(2100);
        period.restart();
        QCOMPARE(period.remaining(), std::chrono::milliseconds(300));
        period.stop();
        QCOMPARE(period.remaining(), std::nullopt);
    }

    // The real quiet period runs out after a restart, not before the event loop runs.
    void quietPeriodRunsOut() {
        QuietPeriod period(std::chrono::milliseconds(50), std::chrono::milliseconds(2000));
        QSignalSpy elapsed(&period, &QuietPeriod::elapsed);
        period.restart();
        period.restart();
        QCOMPARE(elapsed.size(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(elapsed.size(), 1, testsupport::patienceMs);
    }
};

QTEST_MAIN(TestChangeFollower)
#include "tst_changefollower.moc"
