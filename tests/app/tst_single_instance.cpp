// One running instance however many starts happen at once. The test runs itself as the
// instances ("--instance NAME"): each claims the instance, listens, and says what became of it.

#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <optional>

namespace {

int runInstance(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    SingleInstance instance(QString::fromLocal8Bit(argv[2]));
    switch (instance.claim()) {
    case SingleInstance::Claim::handedOver:
        std::puts("handed-over");
        return 0;
    case SingleInstance::Claim::unreachable:
        std::printf("unreachable: %s\n", qPrintable(instance.problem()));
        return 1;
    case SingleInstance::Claim::first:
        break;
    }
    if (!instance.listen())
        std::printf("listen-failed: %s\n", qPrintable(instance.problem()));
    std::puts("running");
    std::fflush(stdout);
    QObject::connect(&instance, &SingleInstance::activationRequested, [](const QString &token) {
        std::printf("activated <%s>\n", qPrintable(token));
        std::fflush(stdout);
    });
    QObject::connect(&instance, &SingleInstance::capturePanelRequested, [](const QString &token) {
        std::printf("capture <%s>\n", qPrintable(token));
        std::fflush(stdout);
    });
    return app.exec();
}

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    void cleanup() {
        for (QProcess *process : std::as_const(m_processes)) {
            process->kill();
            process->waitForFinished();
        }
        qDeleteAll(m_processes);
        m_processes.clear();
    }
    void fiveStartsAtOnceLeaveExactlyOne();
    void aFileThatIsNoSocketIsKept();
    void theActivationTokenIsPassedOn_data();
    void theActivationTokenIsPassedOn();
    void anUnsafeRuntimeFolderGivesWayToAPrivateOne();

private:
    QProcess *
    start(const QString &name,
          const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment()) {
        auto *process = new QProcess;
        process->setProcessEnvironment(environment);
        process->start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--instance"), name});
        m_processes.append(process);
        return process;
    }
    static QString runtime() { return qEnvironmentVariable("XDG_RUNTIME_DIR"); }

    QList<QProcess *> m_processes;
};

// Each round ends by killing the survivor, so every later round also starts over a socket and a
// lock left behind by a crashed run.
void TestSingleInstance::fiveStartsAtOnceLeaveExactlyOne() {
    for (int round = 0; round < 4; ++round) {
        QList<QProcess *> starts;
        for (int i = 0; i < 5; ++i)
            starts << start(QStringLiteral("ledeboard-five"));
        const auto finished = [&starts] {
            return std::count_if(starts.begin(), starts.end(), [](QProcess *process) {
                return process->state() == QProcess::NotRunning;
            });
        };
        QTRY_COMPARE_WITH_TIMEOUT(finished(), 4, 60000);
        QProcess *survivor = nullptr;
        for (QProcess *process : starts) {
            if (process->state() != QProcess::NotRunning) {
                survivor = process;
                continue;
            }
            QCOMPARE(process->exitCode(), 0);
            QCOMPARE(process->readAllStandardOutput(), QByteArray("handed-over\n"));
        }
        QVERIFY(survivor);
        // Four hand-overs reached it (each start that found it running asked it to show itself).
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT(
            (said += survivor->readAllStandardOutput()).count("activated") == 4, 60000);
        QVERIFY2(said.startsWith("running\n"), said.constData());
        survivor->kill();
        QVERIFY(survivor->waitForFinished(60000));
        QVERIFY(QFile::exists(runtime() + QStringLiteral("/ledeboard-five")));
    }
}

void TestSingleInstance::theActivationTokenIsPassedOn_data() {
    QTest::addColumn<std::optional<QByteArray>>("token");
    QTest::addColumn<QByteArray>("received");
    QTest::newRow("a desktop's token") << std::optional<QByteArray>("kwin-1234-0_2a:Ab.cd/x+y=")
                                       << QByteArray("activated <kwin-1234-0_2a:Ab.cd/x+y=>\n");
    QTest::newRow("no token") << std::optional<QByteArray>() << QByteArray("activated <>\n");
    QTest::newRow("a line break to slip in a request")
        << std::optional<QByteArray>("abc\ncapture") << QByteArray("activated <>\n");
    QTest::newRow("a space") << std::optional<QByteArray>("abc def")
                             << QByteArray("activated <>\n");
    QTest::newRow("not ASCII") << std::optional<QByteArray>("t\xc3\xb6ken")
                               << QByteArray("activated <>\n");
    QTest::newRow("too long") << std::optional<QByteArray>(QByteArray(600, 'a'))
                              << QByteArray("activated <>\n");
}

// A later start passes the token it was started with on to the running instance, which hands it
// to whoever shows the window; what is no token is left out.
void TestSingleInstance::theActivationTokenIsPassedOn() {
    QFETCH(std::optional<QByteArray>, token);
    QFETCH(QByteArray, received);
    const QString name = QStringLiteral("ledeboard-token");
    QProcess *first = start(name);
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT((said += first->readAllStandardOutput()).endsWith("running\n"), 60000);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XDG_ACTIVATION_TOKEN"));
    if (token)
        environment.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), QString::fromUtf8(*token));
    QProcess *second = start(name, environment);
    QVERIFY(second->waitForFinished(60000));
    QCOMPARE(second->readAllStandardOutput(), QByteArray("handed-over\n"));
    said.clear();
    QTRY_VERIFY_WITH_TIMEOUT((said += first->readAllStandardOutput()).endsWith("\n"), 60000);
    QCOMPARE(said, received);
}

// A regular file where the socket belongs: the instance runs without a socket and says why, the
// file stays, and a later start that cannot reach the instance says so instead of starting.
void TestSingleInstance::aFileThatIsNoSocketIsKept() {
    const QString path = runtime() + QStringLiteral("/ledeboard-file");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a socket");
    file.close();

    QProcess *first = start(QStringLiteral("ledeboard-file"));
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT((said += first->readAllStandardOutput()).endsWith("running\n"), 60000);
    QVERIFY2(said.startsWith("listen-failed: cannot listen at " + QFile::encodeName(path)),
             said.constData());
    QVERIFY(first->state() == QProcess::Running);

    QProcess *second = start(QStringLiteral("ledeboard-file"));
    QVERIFY(second->waitForFinished(60000));
    QCOMPARE(second->exitCode(), 1);
    QVERIFY(second->readAllStandardOutput().startsWith(
        "unreachable: another Ledeboard is running but does not answer"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("not a socket"));
}

// The runtime folder, Qt's own stand-in for it (runtime-root in the temporary directory) and
// the folder earlier versions made there belong to someone else, who made them first: the
// instance makes its own private folder in the user's cache folder instead (never "/"), where
// no one else can make one.
void TestSingleInstance::anUnsafeRuntimeFolderGivesWayToAPrivateOne() {
    if (::geteuid() != 0)
        QSKIP("giving a folder to another user needs root");
    const QString foreign = QDir::homePath() + QStringLiteral("/foreign-runtime");
    const QString qtFallback = QDir::tempPath() + QStringLiteral("/runtime-root");
    const QString takenFirst = QDir::tempPath() + QStringLiteral("/ledeboard-runtime-0");
    for (const QString &folder : {foreign, qtFallback, takenFirst}) {
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(::chown(QFile::encodeName(folder).constData(), 65534, 65534) == 0);
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), foreign);

    QProcess *first = start(QStringLiteral("ledeboard-private"), environment);
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT((said += first->readAllStandardOutput()).endsWith("running\n"), 60000);
    QCOMPARE(said, QByteArray("running\n"));
    QProcess *second = start(QStringLiteral("ledeboard-private"), environment);
    QVERIFY(second->waitForFinished(60000));
    QCOMPARE(second->readAllStandardOutput(), QByteArray("handed-over\n"));

    const QString own =
        qEnvironmentVariable("XDG_CACHE_HOME") + QStringLiteral("/Ledeboard/runtime");
    struct stat info {};
    QCOMPARE(::lstat(QFile::encodeName(own).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, 0700U);
    QVERIFY(QFile::exists(own + QStringLiteral("/ledeboard-private")));
    QVERIFY(QDir(foreign).isEmpty());
    QVERIFY(QDir(qtFallback).isEmpty());
    QVERIFY(QDir(takenFirst).isEmpty());
    QVERIFY(!QFile::exists(QStringLiteral("/ledeboard-private")));
}

int main(int argc, char *argv[]) {
    if (argc == 3 && qstrcmp(argv[1], "--instance") == 0)
        return runInstance(argc, argv);
    QCoreApplication app(argc, argv);
    // A socket's address holds at most 107 bytes: the instances' runtime and cache folders are
    // short ones of their own, wherever the build folder lies.
    const QTemporaryDir shortFolders(QStringLiteral("/tmp/ledeboard-instances-XXXXXX"));
    if (!shortFolders.isValid() || !QDir(shortFolders.path()).mkdir(QStringLiteral("cache")))
        return 1;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(shortFolders.path()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(shortFolders.path() + QStringLiteral("/cache")));
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_single_instance.moc"
