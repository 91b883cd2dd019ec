// The reader against Bear writing at the same time: a child process commits a new generation of
// every note and checkpoints again and again while the model reads the list and moves stories.
// Every list read whole is one committed generation, at least as new as the last one committed
// before the read began; every move sends a text at least as new as the list it was chosen
// from; a read that cannot be trusted fails with its cause; no copy is left behind.

#include "reader/BearDatabase.h"
#include "store/LedeboardModel.h"
#include "support/BearLibrary.h"
#include "support/FakeBear.h"
#include "support/Moves.h"
#include "support/TestSupport.h"

#include <QDeadlineTimer>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace testsupport;

namespace {

constexpr int noteCount = 24;
constexpr int readsWanted = 300;

// The generation a note's text carries, or -1 when it carries none.
int generationOf(const QString &text) {
    static const QRegularExpression pattern(QStringLiteral("^Generation (\\d+) "));
    const QRegularExpressionMatch match = pattern.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The child process that writes the library, and the newest generation it said it committed.
class Writer {
public:
    Writer(const QString &database, int checkpointEvery, int maxPauseUs) {
        m_process.start(QStringLiteral(BEAR_WRITER),
                        {database, QString::number(checkpointEvery), QString::number(maxPauseUs)});
    }
    ~Writer() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(30000);
        }
    }

    bool waitUntilReady() {
        QDeadlineTimer deadline(60000);
        while (!m_ready && !deadline.hasExpired()) {
            m_process.waitForReadyRead(int(deadline.remainingTime()));
            take();
        }
        return m_ready;
    }
    // Takes what the writer has printed so far.
    int committed() {
        while (m_process.waitForReadyRead(0)) {
        }
        take();
        return m_committed;
    }
    // Closes its input, waits for it to end and gives the last generation it committed.
    std::optional<int> stop() {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(60000) || m_process.exitStatus() != QProcess::NormalExit ||
            m_process.exitCode() != 0)
            return std::nullopt;
        take();
        return m_committed;
    }
    QByteArray errors() { return m_process.readAllStandardError(); }

private:
    void take() {
        m_pending += m_process.readAllStandardOutput();
        qsizetype end = 0;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            const QByteArray line = m_pending.left(end);
            m_pending.remove(0, end + 1);
            if (line == "ready")
                m_ready = true;
            else if (line.startsWith("committed "))
                m_committed = line.mid(10).toInt();
        }
    }

    QProcess m_process;
    QByteArray m_pending;
    bool m_ready = false;
    int m_committed = 0;
};

} // namespace

class TestConcurrentWriter : public QObject {
    Q_OBJECT

private slots:
    void init() { BearDatabase::setDatabasePath(BearLibrary::defaultPath()); }

    void cleanup() { QCOMPARE(temporaryCopyFolders(), QStringList()); }

    void readsWhileBearCommitsAndCheckpoints_data() {
        QTest::addColumn<int>("checkpointEvery");
        QTest::addColumn<int>("maxPauseUs");
        QTest::newRow("checkpoint after every commit") << 1 << 3000;
        QTest::newRow("checkpoint after every third commit") << 3 << 2000;
        QTest::newRow("no pause between commits") << 2 << 0;
    }
    void readsWhileBearCommitsAndCheckpoints() {
        QFETCH(int, checkpointEvery);
        QFETCH(int, maxPauseUs);
        const QString path = BearLibrary::defaultPath();
        QStringList ids;
        {
            BearLibrary bear(path, BearLibrary::Journal::wal);
            QVERIFY(bear.isOpen());
            QVERIFY(bear.execute("BEGIN"));
            for (int i = 0; i < noteCount; ++i) {
                ids.append(QStringLiteral("NOTE-%1").arg(i, 2, 10, QLatin1Char('0')));
                QVERIFY(bear.insertNote(note(ids.last(), QStringLiteral("Story %1").arg(i),
                                             "Generation 0 #stories/in-progress", 0)) > 0);
            }
            QVERIFY(bear.execute("COMMIT"));
        }
        const QSet<QString> allIds(ids.begin(), ids.end());

        Writer writer(path, checkpointEvery, maxPauseUs);
        QVERIFY2(writer.waitUntilReady(), writer.errors().constData());

        FakeBear bear; // records the requests; the writer owns the library
        LedeboardModel model;
        int reads = 0;
        QObject::connect(&model, &LedeboardModel::readFailureChanged, [&] { ++reads; });

        QMap<QString, int> failures;
        QSet<int> generations;
        int lists = 0;
        int moves = 0;
        int unsentMoves = 0;
        QDeadlineTimer deadline(240000);
        while (reads < readsWanted && !deadline.hasExpired()) {
            const int committedBefore = writer.committed();
            const int readsBefore = reads;
            model.refresh();
            QCOMPARE(model.access(), BearDatabase::Access::available);
            if (reads == readsBefore)
                continue;
            if (!model.readFailure().isEmpty()) {
                ++failures[model.readFailure()];
                continue;
            }
            ++lists;
            const QList<StoryNote> &notes = model.notes();
            QSet<QString> listed;
            QSet<int> inList;
            for (const StoryNote &story : notes) {
                listed.insert(story.id);
                inList.insert(generationOf(story.text.toString()));
                QCOMPARE(story.status, Status::inProgress);
            }
            QCOMPARE(listed, allIds);
            QCOMPARE(int(notes.size()), noteCount);
            QVERIFY2(inList.size() == 1, "a list mixes generations");
            const int shown = *inList.begin();
            QVERIFY2(shown >= committedBefore,
                     qPrintable(QStringLiteral("generation %1 listed after %2 was committed")
                                    .arg(shown)
                                    .arg(committedBefore)));
            QVERIFY(shown <= writer.committed() + 1);
            generations.insert(shown);

            // Move one story: the text sent is never older than the list or than what was
            // committed before the move.
            const QString id = ids.at(lists % noteCount);
            const int committedBeforeMove = writer.committed();
            const qsizetype requestsBefore = bear.requests().size();
            QVERIFY(moveAndWait(model, id, Status::completed));
            ++moves;
            if (bear.requests().size() == requestsBefore) {
                ++unsentMoves;
                continue;
            }
            QCOMPARE(bear.requests().size(), requestsBefore + 1);
            const BearRequest &request = bear.requests().last();
            QCOMPARE(request.item("id"), std::optional<QString>(id));
            const QString text = request.item("text").value_or(QString());
            QVERIFY(text.contains("#stories/completed"));
            QVERIFY(!text.contains("#stories/in-progress"));
            const int sent = generationOf(text);
            QVERIFY2(sent >= shown && sent >= committedBeforeMove,
                     qPrintable(QStringLiteral("moved with generation %1 after listing %2 and "
                                               "the commit of %3")
                                    .arg(sent)
                                    .arg(shown)
                                    .arg(committedBeforeMove)));
        }
        const std::optional<int> last = writer.stop();
        QVERIFY2(last, writer.errors().constData());
        QVERIFY2(reads >= readsWanted, qPrintable(QString::number(reads)));

        // Only a library that kept changing during every copy may fail a read.
        for (auto failure = failures.cbegin(); failure != failures.cend(); ++failure)
            QCOMPARE(failure.key(), "Bear kept changing its database while it was copied");
        int failed = 0;
        for (int count : std::as_const(failures))
            failed += count;
        QVERIFY2(lists >= readsWanted / 4, qPrintable(QString::number(lists)));
        QVERIFY2(generations.size() >= 10, qPrintable(QString::number(generations.size())));

        // Once Bear is quiet the list is the last generation committed.
        const ReadResult<QList<StoryNote>> final = BearDatabase::loadNotes();
        QCOMPARE(int(storiesOf(final).size()), noteCount);
        for (const StoryNote &story : storiesOf(final))
            QCOMPARE(generationOf(story.text.toString()), *last);

        qInfo("reads %d: lists %d, failed %d, generations seen %lld of %d committed, moves %d "
              "(%d sent nothing)",
              reads, lists, failed, qlonglong(generations.size()), *last, moves, unsentMoves);
    }
};

QTEST_GUILESS_MAIN(TestConcurrentWriter)

#include "tst_concurrent_writer.moc"
