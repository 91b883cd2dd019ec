#include "search/WorkerParts.h"

#include <QTest>
#include <QThread>

#include <atomic>
#include <mutex>
#include <set>
#include <vector>

class TestWorkerParts : public QObject {
    Q_OBJECT

private slots:
    void everyPartRunsOnce_data() {
        QTest::addColumn<qsizetype>("parts");
        QTest::newRow("none") << qsizetype(0);
        QTest::newRow("one") << qsizetype(1);
        QTest::newRow("two") << qsizetype(2);
        QTest::newRow("many more than threads") << qsizetype(1000);
    }
    void everyPartRunsOnce() {
        QFETCH(qsizetype, parts);
        std::vector<std::atomic<int>> runs(static_cast<size_t>(parts));
        runParts(parts, [&runs](qsizetype part) { ++runs[size_t(part)]; });
        // Seen only once runParts returned: each part ran to its end before.
        for (qsizetype part = 0; part < parts; ++part)
            QCOMPARE(runs[size_t(part)].load(), 1);
    }

    // Parts that take a while still all finish before the call returns, whichever thread ran
    // them; one part alone runs on the calling thread.
    void waitsForSlowParts() {
        std::mutex mutex;
        std::set<QThread *> threads;
        std::atomic<int> finished = 0;
        runParts(8, [&](qsizetype) {
            QThread::msleep(20);
            {
                const std::lock_guard lock(mutex);
                threads.insert(QThread::currentThread());
            }
            ++finished;
        });
        QCOMPARE(finished.load(), 8);
        QVERIFY(!threads.empty());
        QThread *ran = nullptr;
        runParts(1, [&ran](qsizetype) { ran = QThread::currentThread(); });
        QCOMPARE(ran, QThread::currentThread());
    }
};

QTEST_GUILESS_MAIN(TestWorkerParts)
#include "tst_workerparts.moc"
