// The shipped binary reading a large library and stopped midway: told to stop, it removes its
// copy of the notes before it ends; killed, it leaves the copy to the next start, which removes
// it, but never removes a copy that a running process holds.

#include "support/BearLibrary.h"
#include "support/TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <csignal>
#include <unistd.h>

using testsupport::BearLibrary;
using testsupport::note;
using testsupport::temporaryCopyFolders;

namespace {

constexpr int storyCount = 20000;

// Starts the binary with no limit on how long its read may take: a reader held stopped, or slowed
// by a busy machine, must still finish its read.
void startBinary(QProcess &process, const QStringList &arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("LEDEBOARD_READ_LIMIT"), QStringLiteral("none"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(LEDEBOARD_BINARY), arguments);
}

// Waits until the process has begun copying the library into its folder; false when it ended
// first or took longer than a loaded machine could.
bool waitForCopyInProgress(QProcess &process) {
    const QDeadlineTimer deadline(120000);
    while (!deadline.hasExpired()) {
        for (const QString &folder : temporaryCopyFolders()) {
            if (QFileInfo::exists(testsupport::sandboxTemp() + "/" + folder + "/database.sqlite"))
                return true;
        }
        if (process.state() == QProcess::NotRunning)
            return false;
        ::usleep(500);
    }
    return false;
}

} // namespace

class TestInterruptedReads : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        BearLibrary bear;
        QVERIFY(bear.isOpen());
        QVERIFY(bear.execute("BEGIN"));
        const QString body = QString(3000, 'x');
        for (int i = 0; i < storyCount; ++i)
            bear.insertNote(note(QString("N%1").arg(i), "Story",
                                 "#stories/in-progress #beats/europe\n" + body, i));
        QVERIFY(bear.execute("COMMIT"));
    }

    void cleanup() { QCOMPARE(temporaryCopyFolders(), QStringList()); }

    void stoppedMidRead_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGKILL") << int(SIGKILL);
    }
    void stoppedMidRead() {
        QFETCH(int, signal);
        const QByteArray library = testsupport::fileFingerprint(BearLibrary::defaultPath());
        QProcess reader;
        startBinary(reader, {"list", "--status", "completed"});
        QVERIFY(waitForCopyInProgress(reader));
        QCOMPARE(::kill(pid_t(reader.processId()), signal), 0);
        QVERIFY(reader.waitForFinished(60000));
        QCOMPARE(reader.exitStatus(), QProcess::CrashExit);

        if (signal == SIGKILL) {
            // Nothing could remove the copy; the next start does.
            QCOMPARE(temporaryCopyFolders().size(), 1);
            QProcess next;
            startBinary(next, {"beats"});
            QVERIFY(next.waitForFinished(120000));
            QCOMPARE(next.exitStatus(), QProcess::NormalExit);
            QCOMPARE(next.exitCode(), 0);
            QVERIFY(next.readAllStandardOutput().contains("europe\n"));
        }
        QCOMPARE(temporaryCopyFolders(), QStringList());
        QCOMPARE(testsupport::fileFingerprint(BearLibrary::defaultPath()), library);
    }

    // A reader paused mid-copy still holds its folder: another start leaves it alone, and the
    // paused reader, resumed, finishes its read.
    void aHeldCopyIsNotSwept() {
        QProcess reader;
        startBinary(reader, {"list", "--status", "inProgress", "--json"});
        QVERIFY(waitForCopyInProgress(reader));
        QCOMPARE(::kill(pid_t(reader.processId()), SIGSTOP), 0);
        const QStringList held = temporaryCopyFolders();
        QCOMPARE(held.size(), 1);

        QProcess other;
        startBinary(other, {"list", "--status", "completed"});
        QVERIFY(other.waitForFinished(120000));
        QCOMPARE(other.exitCode(), 0);
        QCOMPARE(temporaryCopyFolders(), held);

        QCOMPARE(::kill(pid_t(reader.processId()), SIGCONT), 0);
        QVERIFY(reader.waitForFinished(120000));
        QCOMPARE(reader.exitStatus(), QProcess::NormalExit);
        QCOMPARE(reader.exitCode(), 0);
        QCOMPARE(reader.readAllStandardOutput().count("\"id\""), storyCount);
    }
};

QTEST_GUILESS_MAIN(TestInterruptedReads)
#include "tst_interrupted_reads.moc"
