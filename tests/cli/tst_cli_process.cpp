// The shipped binary as a user runs it: without a display, on Bear's library under HOME,
// handing requests to the system through xdg-open, and refused a database it may not read.

#include "BinaryRun.h"
#include "support/BearLibrary.h"
#include "support/Files.h"
#include "support/OtherUser.h"
#include "support/Patience.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <QLocalServer>
#include <QScopeGuard>
#include <QSettings>

#include <algorithm>

#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::BearLibrary;
using testsupport::note;
using testsupport::writeProgram;

namespace {

using clirun::Finished;
using clirun::runBinary;

// Fills an open library with the two stories most tests expect. B-2 is one second newer than A-1,
// which puts it first in a listing although both show the same minute, 20:26. A-1 has a beat and
// B-2 has none, so both forms of the beat column appear. Tests compare these ids, titles and dates
// literally, so a change here reaches many expected outputs.
void writeStories(BearLibrary &library) {
    library.insertNote(note(QStringLiteral("A-1"), QStringLiteral("Budget vote"),
                            QStringLiteral("#stories/in-progress #beats/uk-politics"),
                            700000000.0));
    library.insertNote(note(QStringLiteral("B-2"), QStringLiteral("Summit"),
                            QStringLiteral("#stories/completed"), 700000001.0));
}

} // namespace

// Each test lays out its files, starts the binary through runBinary or QProcess, and compares exit
// code, standard output and standard error. The codes seen here are 0 for success, 1 for a failed
// hand-over or no display, 2 for usage, 3 for no database, 4 for access denied and 5 for a failed
// read. Tests share the sandbox home, and Qt Test runs the slots in the order declared:
// versionAndUsage comes first because its "no database" row needs a home where no library has been
// written yet.
class TestCliProcess : public QObject {
    Q_OBJECT

private slots:
    void versionAndUsage_data();
    void versionAndUsage();
    void readsBearsLibraryUnderHome();
    void onATerminalTheColumnsAreAligned();
    void handsRequestsToXdgOpen();
    void aFailedHandOverExitsOneWithoutTheNote();
    void withoutADisplayTheTrayApplicationSaysSo();
    void listDatesFollowAPosixZoneRule_data();
    void listDatesFollowAPosixZoneRule();
    void aDatabaseElsewhere_data();
    void aDatabaseElsewhere();
    void accessDeniedForAnotherUser();
    void readLimitFromTheEnvironment_data();
    void readLimitFromTheEnvironment();
    void theFileIsClassifiedTruthfully_data();
    void theFileIsClassifiedTruthfully();
    void whereTheLibraryComesFrom_data();
    void whereTheLibraryComesFrom();
};

void TestCliProcess::versionAndUsage_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("errStart");

    // LEDEBOARD_VERSION is a string literal, joined with its neighbours at compile time, so the
    // expected line follows the version of the build.
    QTest::newRow("version") << QStringList{"--version"} << 0
                             << QByteArray("ledeboard " LEDEBOARD_VERSION "\n") << QByteArray();
    QTest::newRow("unknown option") << QStringList{"list", "--colour"} << 2 << QByteArray()
                                    << QByteArray("ledeboard: unknown option --colour");
    QTest::newRow("no database") << QStringList{"list"} << 3 << QByteArray()
                                 << QByteArray("ledeboard: Couldn't find Bear's database\n");
}

void TestCliProcess::versionAndUsage() {
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, errStart);

    const Finished run = runBinary(arguments);

    QCOMPARE(run.code, code);
    QCOMPARE(run.out, out);
    // Only the beginning is compared, which leaves room for further lines such as a usage hint. An
    // empty errStart matches whatever was written, so the version row pins the code and standard
    // output alone.
    QVERIFY2(run.err.startsWith(errStart), run.err.constData());
}

// Runs list against a library in WAL mode that this test still holds open, as it would be with a
// writer at work. The status filter must drop B-2, which is completed. The date is 700000000
// seconds after 1 January 2001 UTC, that is 2023-03-08 20:26:40, so the environment's zone has to
// be at UTC for the literal 20:26 to match.
void TestCliProcess::readsBearsLibraryUnderHome() {
    BearLibrary library(BearLibrary::defaultPath(), BearLibrary::Journal::wal);
    writeStories(library);
    // Taken after the stories are written and before the binary starts, so a difference at the end
    // comes from the run.
    const QByteArray before = testsupport::fileFingerprint(library.path());

    const Finished run = runBinary(
        {QStringLiteral("list"), QStringLiteral("--status"), QStringLiteral("inProgress")});

    QCOMPARE(run.code, 0);
    QVERIFY(run.err.isEmpty());
    QCOMPARE(run.out, QByteArray("A-1\tIn Progress\t2023-03-08 20:26\tuk-politics\tBudget vote\n"));
    QCOMPARE(run.out.count('\n'), 1);
    QCOMPARE(testsupport::temporaryCopyFolders(), QStringList());
    QCOMPARE(testsupport::fileFingerprint(library.path()), before);
}

// Standard output on a terminal (a pseudo-terminal here): aligned columns under a header, the
// beat as `beats` lists it. The same listing piped is the tab-separated lines above.
void TestCliProcess::onATerminalTheColumnsAreAligned() {
    BearLibrary library;
    writeStories(library);
    int controller = -1;
    int terminal = -1;
    QCOMPARE(::openpty(&controller, &terminal, nullptr, nullptr, nullptr), 0);
    const auto closeBoth = qScopeGuard([&] {
        ::close(controller);
        // The test closes this end itself once the child is done; the guard covers the returns a
        // failed check causes before that.
        if (terminal >= 0)
            ::close(terminal);
    });
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Both display variables are removed so that a listing is shown to work without a graphical
    // session.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    QProcess process;
    process.setProcessEnvironment(environment);
    // Runs in the child between fork and exec and replaces the pipe QProcess set up as standard
    // output. Standard error stays with QProcess.
    process.setChildProcessModifier([terminal] { ::dup2(terminal, STDOUT_FILENO); });
    process.start(QStringLiteral(LEDEBOARD_BINARY), {QStringLiteral("list")});
    // Nothing reads the controller until the child has ended, so the listing has to fit in the
    // terminal's buffer. A much longer one would block the child in its write and run into this
    // timeout.
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    ::close(terminal);
    // Marks the descriptor as closed so that the guard does not close the same number a second
    // time.
    terminal = -1;
    QByteArray shown;
    char buffer[4096];
    // With the child gone and this process's terminal end closed, Linux hands over what is
    // buffered and then fails the read, which ends the loop. Were the terminal end still open, the
    // last read would wait forever.
    for (ssize_t n; (n = ::read(controller, buffer, sizeof buffer)) > 0;)
        shown.append(buffer, n);
    // The terminal turns each line feed into a carriage return and a line feed.
    QCOMPARE(shown.replace("\r\n", "\n"),
             QByteArray("ID   STATUS       MODIFIED          BEAT         TITLE\n"
                        "B-2  Completed    2023-03-08 20:26  -            Summit\n"
                        "A-1  In Progress  2023-03-08 20:26  uk-politics  Budget vote\n"));
}

// Without --print-url the request goes to the system: xdg-mime is asked for the bear:// handler,
// then xdg-open is started with the URL's exact bytes. A stand-in xdg-open writes down what it
// was given.
void TestCliProcess::handsRequestsToXdgOpen() {
    BearLibrary library;
    writeStories(library);
    const QString bin = testsupport::sandboxHome() + QStringLiteral("/bin");
    const QString received = testsupport::sandboxHome() + QStringLiteral("/received");
    QVERIFY(writeProgram(bin + QStringLiteral("/xdg-mime"), "echo bear.desktop\n"));
    // The script writes the argument count and then one argument per line. It writes to a .part
    // file and renames it, so the file the test waits for appears complete and is never read half
    // written.
    QVERIFY(writeProgram(bin + QStringLiteral("/xdg-open"),
                         "printf '%s\\n' \"$#\" \"$@\" > '" + received.toUtf8() + ".part'\nmv '" +
                             received.toUtf8() + ".part' '" + received.toUtf8() + "'\n"));

    // The sandbox folder goes first in PATH, so its two programs are found before the system's,
    // while the shell tools the scripts call are still reachable.
    const Finished run =
        runBinary({QStringLiteral("move"), QStringLiteral("B-2"), QStringLiteral("notStarted")}, {},
                  bin + u':' + qEnvironmentVariable("PATH"));

    QCOMPARE(run.code, 0);
    QVERIFY(run.out.isEmpty());
    QVERIFY(run.err.isEmpty());
    // The opener may still be writing when the binary has exited, so the file is waited for
    // instead of expected at once.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(received), testsupport::patienceMs);
    QFile arguments(received);
    QVERIFY(arguments.open(QIODevice::ReadOnly));
    // The leading 1 shows that the URL arrived as a single argument, its "&" signs untouched by a
    // shell. The text decodes to "#stories/not-started": the status tag of B-2 is exchanged and
    // the whole note text is replaced.
    QCOMPARE(arguments.readAll(),
             QByteArray("1\nbear://x-callback-url/add-text?id=B-2&mode=replace_all&text="
                        "%23stories%2Fnot-started&open_note=no&show_window=no\n"));
}

// The opener prints the URL it was given and fails; the binary says why in one line, and the
// note's text reaches neither stream.
void TestCliProcess::aFailedHandOverExitsOneWithoutTheNote() {
    BearLibrary library;
    writeStories(library);
    const QString bin = testsupport::sandboxHome() + QStringLiteral("/bin");
    QVERIFY(writeProgram(bin + QStringLiteral("/xdg-mime"), "echo bear.desktop\n"));
    QVERIFY(
        writeProgram(bin + QStringLiteral("/xdg-open"), "echo \"$1\"\necho \"$1\" >&2\nexit 4\n"));

    // The title would travel inside the URL, which this opener repeats on both streams. The exact
    // comparisons below therefore fail if the binary lets its child's output through.
    const Finished run = runBinary({QStringLiteral("new"), QStringLiteral("Secret source")}, {},
                                   bin + u':' + qEnvironmentVariable("PATH"));

    QCOMPARE(run.code, 1);
    QVERIFY(run.out.isEmpty());
    // The opener's status 4 appears only in the message; the binary's own code stays 1, so it
    // cannot be taken for the 4 that means access denied.
    QCOMPARE(
        run.err,
        QByteArray("ledeboard: Couldn't send this to Bear: xdg-open failed (exit status 4).\n"));
}

// No arguments at all means the tray application. The message is matched by its beginning and then
// by its count of line feeds, so its ending may change as long as it stays one line.
void TestCliProcess::withoutADisplayTheTrayApplicationSaysSo() {
    const Finished run = runBinary({});

    QCOMPARE(run.code, 1);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.startsWith("ledeboard: no display (DISPLAY is not set) to show the tray "
                                "application on"),
             run.err.constData());
    QCOMPARE(run.err.count('\n'), 1);
}

void TestCliProcess::listDatesFollowAPosixZoneRule_data() {
    QTest::addColumn<double>("modified");
    QTest::addColumn<QByteArray>("date");
    // 2023-03-08 20:26:40 UTC, winter time (UTC+1); 2023-07-09 16:00:00 UTC, summer time (UTC+2).
    QTest::newRow("winter") << 700000000.0 << QByteArray("2023-03-08 21:26");
    // The column holds seconds since 1 January 2001 UTC. 710611200 is 16:00 UTC, and two hours of
    // summer offset give 18:00.
    QTest::newRow("summer") << 710611200.0 << QByteArray("2023-07-09 18:00");
}

// The zone as the C library resolves it, the same as the new-story date's: here a POSIX rule.
void TestCliProcess::listDatesFollowAPosixZoneRule() {
    QFETCH(double, modified);
    QFETCH(QByteArray, date);
    BearLibrary library;
    library.insertNote(note(QStringLiteral("A-1"), QStringLiteral("Vote"),
                            QStringLiteral("#stories/in-progress"), modified));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // POSIX writes the offset with the sign turned round, so CET-1 is one hour ahead of UTC.
    // Summer time runs from the last Sunday in March to the last Sunday in October. The rule is
    // set for the child only, and the test process keeps its own zone.
    environment.insert(QStringLiteral("TZ"), QStringLiteral("CET-1CEST,M3.5.0,M10.5.0/3"));

    const Finished run = runBinary({QStringLiteral("list")}, {}, {}, environment);

    QCOMPARE(run.code, 0);
    QCOMPARE(run.out, "A-1\tIn Progress\t" + date + "\t-\tVote\n");
}

// The "-" marker is needed because an empty string is a case of its own: a variable that is set
// but empty. An empty looked column on a failing row means the message has to name Bear's default
// path.
void TestCliProcess::aDatabaseElsewhere_data() {
    QTest::addColumn<QString>("variable"); // LEDEBOARD_BEAR_DATABASE, "-" for unset
    QTest::addColumn<QString>("option");   // the value of --database, "-" for none
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("looked"); // the path named when nothing was found

    const QString synced = QStringLiteral("synced/database.sqlite");
    QTest::newRow("environment") << synced << "-" << 0 << QString();
    QTest::newRow("option") << "-" << synced << 0 << QString();
    // The variable points at a missing file, so the run can only succeed if the option wins.
    QTest::newRow("option over environment") << "nothing/here.sqlite" << synced << 0 << QString();
    // An empty variable counts as unset. The search falls back to Bear's own place, where the test
    // has just removed the library, hence code 3.
    QTest::newRow("empty environment is Bear's own") << ""
                                                     << "-" << 3 << QString();
    QTest::newRow("environment, missing") << "nothing/here.sqlite"
                                          << "-" << 3 << "nothing/here.sqlite";
    QTest::newRow("option, missing") << "-"
                                     << "nothing/there.sqlite" << 3 << "nothing/there.sqlite";
}

// A Bear database kept elsewhere (a copy synced from a Mac), read by the same rules: private
// copy, with its -wal, never touched.
void TestCliProcess::aDatabaseElsewhere() {
    QFETCH(QString, variable);
    QFETCH(QString, option);
    QFETCH(int, code);
    QFETCH(QString, looked);
    const QString home = testsupport::sandboxHome() + u'/';
    QFile::remove(BearLibrary::defaultPath()); // another test's library under HOME
    BearLibrary library(home + QStringLiteral("synced/database.sqlite"), BearLibrary::Journal::wal);
    writeStories(library);
    const QByteArray before = testsupport::fileFingerprint(library.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A relative value gets the sandbox home in front, but an empty one is passed as it is; with
    // the prefix it would name the home folder and no longer test emptiness.
    if (variable != u"-")
        environment.insert(QStringLiteral("LEDEBOARD_BEAR_DATABASE"),
                           variable.isEmpty() ? variable : home + variable);
    QStringList arguments{QStringLiteral("list"), QStringLiteral("--json")};
    if (option != u"-")
        arguments << QStringLiteral("--database") << home + option;

    const Finished run = runBinary(arguments, {}, {}, environment);

    QCOMPARE(run.code, code);
    if (code == 0) {
        QVERIFY(run.err.isEmpty());
        QVERIFY2(run.out.contains("\"A-1\"") && run.out.contains("\"B-2\""), run.out.constData());
    } else {
        QVERIFY(run.out.isEmpty());
        const QString expected = looked.isEmpty() ? BearLibrary::defaultPath() : home + looked;
        QVERIFY2(QString::fromUtf8(run.err).contains(expected), run.err.constData());
    }
    // These last two checks hold for the failing rows too: no private copy is left behind, and the
    // synced library is unchanged even when the binary looked elsewhere.
    QCOMPARE(testsupport::temporaryCopyFolders(), QStringList());
    QCOMPARE(testsupport::fileFingerprint(library.path()), before);
}

// A database file the user may not open. As root, the binary runs as nobody on Bear's library in
// a home folder under a fresh shared folder; as any other user, the file's read permission is
// removed.
void TestCliProcess::accessDeniedForAnotherUser() {
    const testsupport::SharedFolder shared;
    QVERIFY(shared.isValid());
    const QString home = shared.path() + QStringLiteral("/home");
    const QString temporary = shared.path() + QStringLiteral("/tmp");
    QVERIFY(QDir().mkpath(temporary));
    // In Qt's hexadecimal notation 0x7777 is read, write and execute for everybody. The binary may
    // run as nobody and needs a temporary folder it can write to, or it could fail for a reason
    // other than the one tested.
    QVERIFY(QFile::setPermissions(temporary, QFileDevice::Permissions(0x7777)));
    // Swaps the home prefix and keeps the rest of the default path, so the binary finds the file
    // by its usual search once HOME points at the shared home.
    BearLibrary library(BearLibrary::defaultPath().replace(QDir::homePath(), home));
    writeStories(library);
    // The fixture is finished with the file before its permissions change. The loop that follows
    // climbs from the library's folder up to home and adds the search bit for others on each
    // folder; it stops above home because that path no longer starts with it.
    library.close();
    // nobody must reach the file to be refused it.
    for (QString dir = QFileInfo(library.path()).absolutePath(); dir.startsWith(home);
         dir = QFileInfo(dir).absolutePath())
        QVERIFY(QFile::setPermissions(dir, QFile::permissions(dir) | QFile::ExeOther));
    QStringList prefix;
    // Read permission does not hold back root, so removing it would prove nothing unless the
    // binary runs as somebody else.
    if (::geteuid() == 0) {
        if (!testsupport::canRunAsAnotherUser())
            QSKIP("setpriv is needed to read as another user");
        // The owner keeps access and everybody else has none, which is what nobody meets.
        QVERIFY(QFile::setPermissions(library.path(), QFile::ReadOwner | QFile::WriteOwner));
        prefix = testsupport::asNobody();
    } else {
        // Here the binary runs as the file's owner, so it is the owner's own read bit that has to
        // go.
        QVERIFY(QFile::setPermissions(library.path(), QFile::WriteOwner));
    }

    const Finished run = runBinary({QStringLiteral("list"), QStringLiteral("--json")}, prefix, {},
                                   shared.environmentFor(home, temporary));

    QCOMPARE(run.code, 4);
    QVERIFY(run.out.isEmpty());
    // The whole text is compared, so each of the three lines has to carry the "ledeboard: " prefix
    // and the path has to stand alone on the last one.
    QCOMPARE(QString::fromUtf8(run.err),
             QStringLiteral("ledeboard: Ledeboard can't read Bear's database\nledeboard: You are "
                            "not allowed to read this file, or the folder it is in:\nledeboard: ") +
                 library.path() + u'\n');
}

// The limit is in seconds and may be a fraction: 0.0001 is a tenth of a millisecond, and the
// message shows it as 0 seconds. The word none turns the limit off.
void TestCliProcess::readLimitFromTheEnvironment_data() {
    QTest::addColumn<QString>("limit"); // LEDEBOARD_READ_LIMIT
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("error");
    const QString stopped = QStringLiteral(
        "ledeboard: Couldn't read Bear's database: reading took longer than 0 seconds\n");
    QTest::newRow("no time at all") << "0" << 5 << stopped;
    QTest::newRow("below a millisecond") << "0.0001" << 5 << stopped;
    QTest::newRow("no limit") << "none" << 0 << QString();
    QTest::newRow("an hour") << "3600" << 0 << QString();
}

// The time one read may take, as the environment sets it: a read past it stops and says so,
// whatever the machine's speed (a budget of nothing has run out before the first row).
void TestCliProcess::readLimitFromTheEnvironment() {
    QFETCH(QString, limit);
    QFETCH(int, code);
    QFETCH(QString, error);
    QFile::remove(BearLibrary::defaultPath()); // another test's library under HOME
    BearLibrary library;
    // One transaction around all the inserts keeps the fixture quick, since SQLite would otherwise
    // commit each of the 3000 notes separately.
    QVERIFY(library.execute(QStringLiteral("BEGIN")));
    constexpr int stories = 3000;
    for (int i = 0; i < stories; ++i)
        library.insertNote(note(QStringLiteral("N%1").arg(i), QStringLiteral("Story"),
                                QStringLiteral("#stories/in-progress"), i));
    QVERIFY(library.execute(QStringLiteral("COMMIT")));
    library.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LEDEBOARD_READ_LIMIT"), limit);

    const Finished run = runBinary({QStringLiteral("list")}, {}, {}, environment);

    QCOMPARE(run.code, code);
    QCOMPARE(QString::fromUtf8(run.err), error);
    // A read that is stopped must print no rows at all, not the part it had reached; without a
    // stop all 3000 lines are there.
    QCOMPARE(int(run.out.count('\n')), code == 0 ? stories : 0);
    QCOMPARE(testsupport::temporaryCopyFolders(), QStringList());
}

// What can be found in the database's place, as the fixture makes it.
enum class InPlace {
    folder,
    fifo,
    socket,
    device,
    linkLoop,
    folderDenied,
    fileDenied,
    nothing,
    // The last two values put nothing in place. They differ in how the empty path is given: as
    // "--database=" in one argument, or as "--database" followed by an empty argument.
    emptyValue,
    emptySeparateValue
};
// Makes the enum usable as a test data column, whose values are handled through Qt's meta types.
Q_DECLARE_METATYPE(InPlace)

void TestCliProcess::theFileIsClassifiedTruthfully_data() {
    QTest::addColumn<InPlace>("inPlace");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("error"); // %1 stands for the database's path

    const QString notADatabase = QStringLiteral(
        "ledeboard: Couldn't read Bear's database: %1 is not a Bear database file\n");
    const QString denied = QStringLiteral("ledeboard: Ledeboard can't read Bear's database\n"
                                          "ledeboard: You are not allowed to read this file, or "
                                          "the folder it is in:\nledeboard: %1\n");
    const QString usage =
        QStringLiteral("ledeboard: --database needs a value\nTry 'ledeboard --help'.\n");
    QTest::newRow("a folder") << InPlace::folder << 5 << notADatabase;
    QTest::newRow("a FIFO") << InPlace::fifo << 5 << notADatabase;
    QTest::newRow("a socket") << InPlace::socket << 5 << notADatabase;
    QTest::newRow("a device") << InPlace::device << 5 << notADatabase;
    QTest::newRow("a loop of links")
        << InPlace::linkLoop << 5
        << QStringLiteral(
               "ledeboard: Couldn't read Bear's database: %1 is a loop of symbolic links\n");
    QTest::newRow("a folder on the way denies access") << InPlace::folderDenied << 4 << denied;
    QTest::newRow("a file that may not be read") << InPlace::fileDenied << 4 << denied;
    // Only the first line is given here. The test looks for the path separately in what follows
    // it.
    QTest::newRow("nothing") << InPlace::nothing << 3
                             << QStringLiteral("ledeboard: Couldn't find Bear's database\n");
    QTest::newRow("--database=") << InPlace::emptyValue << 2 << usage;
    QTest::newRow("--database ''") << InPlace::emptySeparateValue << 2 << usage;
}

// What is in the database's place decides the exit code and the message, for a user to whom
// permissions apply: as root the binary runs as nobody, on fixtures in a fresh shared folder.
void TestCliProcess::theFileIsClassifiedTruthfully() {
    QFETCH(InPlace, inPlace);
    QFETCH(int, code);
    QFETCH(QString, error);
    const testsupport::SharedFolder shared;
    QVERIFY(shared.isValid());
    const QString home = shared.path() + QStringLiteral("/home");
    const QString temporary = shared.path() + QStringLiteral("/tmp");
    const QString library = shared.path() + QStringLiteral("/library");
    QVERIFY(QDir().mkpath(home) && QDir().mkpath(temporary) && QDir().mkpath(library));
    QVERIFY(QFile::setPermissions(temporary, QFileDevice::Permissions(0x7777)));
    // The library folder copies the shared folder's permissions, so the user who can enter one can
    // also enter the other, and only the object in place decides the result.
    QVERIFY(QFile::setPermissions(library, QFile::permissions(shared.path())));
    QString path = library + QStringLiteral("/database.sqlite");
    // Declared outside the switch because the server has to outlive it: when a QLocalServer is
    // destroyed it stops listening and its socket file goes, and the binary would find nothing.
    QLocalServer socket;
    switch (inPlace) {
    case InPlace::folder:
        QVERIFY(QDir().mkpath(path));
        break;
    case InPlace::fifo:
        // Nobody writes to this FIFO, so an ordinary open for reading would wait without end. The
        // binary has to recognise it without getting stuck there.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
        break;
    case InPlace::socket:
        QVERIFY(socket.listen(path));
        break;
    case InPlace::device:
        // A symbolic link to /dev/null gives a device without the rights needed to create one, and
        // requires the binary to judge the target and not the link.
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), path));
        break;
    case InPlace::linkLoop:
        // Each link points at the other, so following them never reaches a file. The first one can
        // be made while its target does not exist yet.
        QVERIFY(QFile::link(path + QStringLiteral(".other"), path));
        QVERIFY(QFile::link(path, path + QStringLiteral(".other")));
        break;
    case InPlace::folderDenied: {
        path = library + QStringLiteral("/locked/database.sqlite");
        BearLibrary locked(path);
        writeStories(locked);
        locked.close();
        // The folder is locked last, after the library inside it is written and closed. The file's
        // own permissions stay as they were, so the refusal comes from the folder.
        QVERIFY(QFile::setPermissions(library + QStringLiteral("/locked"), {}));
        break;
    }
    case InPlace::fileDenied: {
        BearLibrary unreadable(path);
        writeStories(unreadable);
        unreadable.close();
        QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
        break;
    }
    case InPlace::nothing:
    case InPlace::emptyValue:
    case InPlace::emptySeparateValue:
        break;
    }
    // The shared folder goes with everything in it, also where this user was locked out.
    const auto unlock = qScopeGuard([&library] {
        QFile::setPermissions(library + QStringLiteral("/locked"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    QStringList prefix;
    if (::geteuid() == 0) {
        if (!testsupport::canRunAsAnotherUser())
            QSKIP("setpriv is needed to read as another user");
        prefix = testsupport::asNobody();
    }
    QStringList arguments{QStringLiteral("list")};
    if (inPlace == InPlace::emptyValue)
        arguments << QStringLiteral("--database=");
    else if (inPlace == InPlace::emptySeparateValue)
        arguments << QStringLiteral("--database") << QString();
    else
        arguments << QStringLiteral("--database") << path;

    const Finished run = runBinary(arguments, prefix, {}, shared.environmentFor(home, temporary));

    QCOMPARE(run.code, code);
    QVERIFY(run.out.isEmpty());
    const QString said = QString::fromUtf8(run.err);
    // The other rows are compared in full with %1 replaced by the path; the usage text has no %1
    // and stays as it is.
    if (inPlace == InPlace::nothing)
        QVERIFY2(said.startsWith(error) && said.contains(path), run.err.constData());
    else
        QCOMPARE(said, QString(error).replace(QStringLiteral("%1"), path));
    // The binary was given this folder for its temporary files, so an empty listing shows that no
    // copy remains after a refusal.
    QCOMPARE(QDir(temporary).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestCliProcess::whereTheLibraryComesFrom_data() {
    QTest::addColumn<QString>("option");   // the value of --database, "-" for none
    QTest::addColumn<QString>("variable"); // LEDEBOARD_BEAR_DATABASE, "-" for unset
    QTest::addColumn<QString>("setting");  // the library of the settings, "-" for none
    QTest::addColumn<QString>("used");     // the library read, "-" for Bear's own
    QTest::addColumn<QString>("source");

    const QString flag = QStringLiteral("flag/database.sqlite");
    const QString variable = QStringLiteral("variable/database.sqlite");
    // A folder named in decomposed French and in Russian, as a Mac's sync would write it.
    const QString setting =
        QStringLiteral("Re\u0301glages \u041d\u0430\u0441\u0442\u0440\u043e\u0439\u043a\u0438/"
                       "database.sqlite");
    QTest::newRow("Bear's own place") << "-"
                                      << "-"
                                      << "-"
                                      << "-"
                                      << "Bear's own place";
    QTest::newRow("the setting") << "-"
                                 << "-" << setting << setting << "chosen in Settings";
    // The empty variable is skipped and the search goes on to the setting, not straight to Bear's
    // own place.
    QTest::newRow("an empty variable leaves the setting")
        << "-"
        << "" << setting << setting << "chosen in Settings";
    QTest::newRow("the variable over the setting")
        << "-" << variable << setting << variable << "given by LEDEBOARD_BEAR_DATABASE";
    QTest::newRow("the option over both")
        << flag << variable << setting << flag << "given with --database";
    QTest::newRow("the option over Bear's own") << flag << "-"
                                                << "-" << flag << "given with --database";
}

// --database > LEDEBOARD_BEAR_DATABASE > the library chosen in Settings > Bear's own place: what
// `where` prints is the library every command reads.
void TestCliProcess::whereTheLibraryComesFrom() {
    QFETCH(QString, option);
    QFETCH(QString, variable);
    QFETCH(QString, setting);
    QFETCH(QString, used);
    QFETCH(QString, source);
    const QString home = testsupport::sandboxHome() + u'/';
    QFile::remove(BearLibrary::defaultPath()); // another test's library under HOME
    // Each library holds one story named after it.
    const QList<std::pair<QString, QString>> libraries{
        {BearLibrary::defaultPath(), QStringLiteral("BEAR")},
        {home + QStringLiteral("flag/database.sqlite"), QStringLiteral("FLAG")},
        {home + QStringLiteral("variable/database.sqlite"), QStringLiteral("VARIABLE")},
        {home + setting, QStringLiteral("SETTING")}};
    for (const auto &[path, id] : libraries) {
        // A setting of "-" turns the last entry into home plus "-", which stands for no library,
        // so no file is made for it.
        if (path == home + u'-')
            continue;
        // Rows reuse these paths, so the library an earlier row left there is removed first.
        QFile::remove(path);
        BearLibrary library(path);
        library.insertNote(note(id, id, QStringLiteral("#stories/in-progress"), 700000000.0));
    }
    const QString settingsFile =
        qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Ledeboard/Ledeboard.conf");
    // The settings file is shared by all rows and later tests, so it is removed even when a check
    // fails half way.
    const auto forgetSetting = qScopeGuard([&settingsFile] { QFile::remove(settingsFile); });
    {
        // The inner block matters: QSettings writes its pending values when it is destroyed, so
        // the file is complete before the binary starts.
        QSettings settings(settingsFile, QSettings::IniFormat);
        if (setting != u"-")
            settings.setValue(QStringLiteral("bearDatabase"), home + setting);
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (variable != u"-")
        environment.insert(QStringLiteral("LEDEBOARD_BEAR_DATABASE"),
                           variable.isEmpty() ? variable : home + variable);
    QStringList chosen;
    if (option != u"-")
        chosen << QStringLiteral("--database") << home + option;
    const QString usedPath = used == u"-" ? BearLibrary::defaultPath() : home + used;

    // Both commands get the same options and environment, so the place where reports can be held
    // against the library list really reads.
    const Finished where =
        runBinary(QStringList{QStringLiteral("where")} + chosen, {}, {}, environment);
    const Finished list =
        runBinary(QStringList{QStringLiteral("list"), QStringLiteral("--json")} + chosen, {}, {},
                  environment);

    QCOMPARE(where.code, 0);
    QCOMPARE(QString::fromUtf8(where.out), usedPath + u'\n' + source + u'\n');
    QCOMPARE(list.code, 0);
    // Finds the story id that belongs to the used path. The used column must be "-" or one of the
    // library paths above, otherwise the search ends at end() and there is nothing to dereference.
    const QString expectedId = std::find_if(libraries.begin(), libraries.end(), [&](const auto &l) {
                                   return l.first == usedPath;
                               })->second;
    // Checks the other libraries as well: the expected id must appear and each other id must be
    // missing, so reading two libraries together would fail too.
    for (const auto &[path, id] : libraries)
        QCOMPARE(list.out.contains("\"" + id.toUtf8() + "\""), id == expectedId);
}

// Starts the tests with a QCoreApplication, so the test program itself needs no display either.
QTEST_GUILESS_MAIN(TestCliProcess)
#include "tst_cli_process.moc"
