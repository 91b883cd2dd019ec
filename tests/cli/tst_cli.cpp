// The command-line tool run in this process: its output for each command, the requests it
// sends to Bear and every exit code.

#include "CliRun.h"

#include "platform/UrlOpener.h"
#include "reader/BearDatabase.h"
#include "support/BearLibrary.h"
#include "support/FakeBear.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>

#include <nlohmann/json.hpp>

#include <limits>

using testsupport::BearLibrary;
using testsupport::note;

namespace {

// Calls the tool's entry point in this process and checks the exit code, both output streams and
// the URLs it hands over. Before each test the database path is set to a place with no file; tests
// that need stories then build a library on disk and point the reader at it. Table-driven tests
// take their rows from the function of the same name ending in _data. The database path, URL
// handler, capture callback and PATH belong to the whole process, so a test that changes one must
// leave it as later tests expect, even when a check fails and returns early.
const QString usageHeading = QStringLiteral("Usage: ledeboard");

// The name becomes a folder of its own below the sandbox home, so libraries with different names
// never share a database file. databaseNotReadable passes its row's kind as the name, which keeps
// the folder, the corrupt file and the missing one apart.
QString libraryPath(const QString &name) {
    return testsupport::sandboxHome() + QStringLiteral("/libraries/") + name +
           QStringLiteral("/database.sqlite");
}

// Five live stories (newest first: E-5, B-2, D-4, A-1, C-3) and notes that are no stories: a
// plain note, a trashed story, an archived story and one without an identifier.
void writeNewsroom(BearLibrary &library) {
    // The last argument is the modification time in seconds since 2001-01-01 UTC: 700000000 is
    // 2023-03-08 20:26:40. The notes are inserted in an order that differs from newest first, so a
    // listing that merely kept the row order would fail the tests.
    library.insertNote(note(QStringLiteral("A-1"), QStringLiteral("Budget vote"),
                            QStringLiteral("# Budget vote\n**Status:** #stories/in-progress\n"
                                           "**Beat:** #beats/uk-politics\nThe chancellor speaks."),
                            700000000.0));
    // The half second shows up as 20:28:20.5 in the JSON dates. The accented title serves the
    // ZÜRICH query, and the lower-case beat pairs with D-4's "Europe", so the two differ in case
    // alone.
    library.insertNote(note(QStringLiteral("B-2"), QStringLiteral("Café Zürich – talks"),
                            QStringLiteral("#stories/completed #beats/europe\nSwiss talks."),
                            700000100.5));
    // No title is given, so the one listed comes from the heading in the text, although the tag
    // line stands before it. "budgetary" makes the note a match for the query "budget", and the
    // missing beat tag gives "-" in text and null in JSON.
    library.insertNote(note(
        QStringLiteral("C-3"), QString(),
        QStringLiteral("#stories/not-started\n# Parliament budgetary row\nBody."), 699999999.25));
    // "Europe" with a capital counts as a beat of its own next to B-2's "europe". The word
    // "palace" stands in the text and not in the title, which queryAfterAListingOfTheSameFiles
    // depends on.
    library.insertNote(note(QStringLiteral("D-4"), QStringLiteral("Royal visit"),
                            QStringLiteral("#stories/in-progress #beats/Europe\nThe palace."),
                            700000050.125));
    // A double cannot hold 727000000.1 exactly, yet the listing must print 08:26:40.1 without
    // stray digits. The beat "arts" is not built in, so it is known only through this story.
    library.insertNote(note(QStringLiteral("E-5"), QStringLiteral("Arts funding"),
                            QStringLiteral("#stories/completed #beats/arts\nGrants."),
                            727000000.1));
    // Holds the word "budget" but no status tag, so a search that forgot to ask for stories would
    // return it. This note and the three after it are newer than the live stories and would head a
    // listing if they slipped in.
    library.insertNote(note(QStringLiteral("F-6"), QStringLiteral("Shopping list"),
                            QStringLiteral("Milk, budget paper"), 727000001.0));
    testsupport::BearNoteRow trashed = note(QStringLiteral("G-7"), QStringLiteral("Trashed"),
                                            QStringLiteral("#stories/completed"), 727000002.0);
    trashed.trashed = 1;
    library.insertNote(trashed);
    testsupport::BearNoteRow archived = note(QStringLiteral("H-8"), QStringLiteral("Archived"),
                                             QStringLiteral("#stories/completed"), 727000003.0);
    archived.archived = 1;
    library.insertNote(archived);
    testsupport::BearNoteRow anonymous =
        note(QString(), QStringLiteral("No id"), QStringLiteral("#stories/completed"), 727000004.0);
    // Clears the field altogether instead of leaving the empty string that was passed in, so the
    // row has no identifier at all.
    anonymous.id.reset();
    library.insertNote(anonymous);
}

// Keeps the order of the array, so callers check the sorting along with the selection. Output that
// is not JSON, or a story without a string "id", throws instead of giving a short list.
QStringList idsIn(const QByteArray &json) {
    QStringList ids;
    for (const auto &story : nlohmann::json::parse(json.toStdString()))
        ids.append(QString::fromStdString(story.at("id").get<std::string>()));
    return ids;
}

// Stands in for the system while it lives: every URL handed over is kept.
class DeliveredUrls {
public:
    // The handler holds a pointer to this object, so the object must stay where it is and outlive
    // the handler. While it is installed, a test sees a URL here instead of a real application
    // being started.
    DeliveredUrls() {
        platform::setUrlHandler([this](const QUrl &url) {
            // The encoded form keeps the percent escapes, so tests compare the bytes of the
            // request and not a decoded, prettier version of it.
            urls.append(url.toEncoded());
            // Reports success, so the command goes on as if Bear had taken the request and exits
            // with 0.
            return platform::UrlOpenResult::opened(url);
        });
    }
    ~DeliveredUrls() { platform::setUrlHandler({}); }
    // A copy would be of no use: the handler would go on filling the first object, and the copy's
    // destructor would uninstall it early.
    DeliveredUrls(const DeliveredUrls &) = delete;
    DeliveredUrls &operator=(const DeliveredUrls &) = delete;
    QList<QByteArray> urls;
};

} // namespace

// Qt Test runs the private slots in the order they are declared and calls init() before each data
// row, not just before each function. A slot ending in _data supplies rows and is not run as a
// test itself.
class TestCli : public QObject {
    Q_OBJECT

private slots:
    // Drops the library of the previous row first, then points the reader at a path where no test
    // puts a file. A test that doesn't set up a library therefore runs without a database, which
    // usageErrors, capture and the built-in template rows rely on.
    void init() {
        m_library.reset();
        BearDatabase::setDatabasePath(libraryPath(QStringLiteral("none")));
    }

    void usageErrors_data();
    void usageErrors();
    void helpAndVersion_data();
    void helpAndVersion();
    void listText();
    void listJsonMembersAndDates();
    void listDatesOutsideTheCalendar();
    void listFilters_data();
    void listFilters();
    void queryAfterAListingOfTheSameFiles();
    void beats();
    void unknownBeat_data();
    void unknownBeat();
    void requests_data();
    void requests();
    void deliveredToTheSystemWithoutPrintUrl();
    void newStoryFillsTheTemplate_data();
    void newStoryFillsTheTemplate();
    void nothingSent_data();
    void nothingSent();
    void databaseNotReadable_data();
    void databaseNotReadable();
    void captureAsksTheApplication_data();
    void captureAsksTheApplication();
    void sendFailures_data();
    void sendFailures();
    void programOptions_data();
    void programOptions();
    void needsTrayProgram_data();
    void needsTrayProgram();
    void demoAsAnArgument();
    void outputThatCannotBeWritten();
    void openSendsTheStoredId();

private:
    // Builds a fresh library, fills it and makes it the one the tool reads. The reference lets a
    // test add or change notes before running a command; it is valid until init() or another call
    // replaces the library. Call it once per test: a second call would construct a library on the
    // same path before the first is destroyed.
    BearLibrary &newsroom() {
        m_library = std::make_unique<BearLibrary>(libraryPath(QStringLiteral("newsroom")));
        writeNewsroom(*m_library);
        BearDatabase::setDatabasePath(m_library->path());
        return *m_library;
    }

    std::unique_ptr<BearLibrary> m_library;
};

// The function that asks the application can answer yes, answer no, or not be installed at all.
// The last two must look alike to the user: exit code 1 and the same message.
void TestCli::captureAsksTheApplication_data() {
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("reached");
    QTest::addColumn<int>("code");

    QTest::newRow("the application was reached") << true << true << 0;
    QTest::newRow("the application could not be reached") << true << false << 1;
    QTest::newRow("no way to reach the application") << false << false << 1;
}

// The request goes to the application only, whatever Bear's database holds: here there is none.
void TestCli::captureAsksTheApplication() {
    QFETCH(bool, installed);
    QFETCH(bool, reached);
    QFETCH(int, code);
    DeliveredUrls delivered;
    int requests = 0;
    // Without an installed function the counter stays at 0, which tells "nobody was asked" apart
    // from "asked and refused".
    if (installed)
        cli::setCaptureRequest([&requests, reached] {
            ++requests;
            return reached;
        });
    // The callback refers to a local counter, and a failing QCOMPARE returns from the function at
    // once. The guard clears the callback on that way out too, and being declared after the
    // counter it runs before the counter goes away.
    const auto uninstall = qScopeGuard([] { cli::setCaptureRequest({}); });

    const CliRun run = runCli({QStringLiteral("capture")});

    QCOMPARE(run.code, code);
    QCOMPARE(requests, installed ? 1 : 0);
    QVERIFY(run.out.isEmpty());
    if (reached)
        QVERIFY(run.err.isEmpty());
    else
        QVERIFY2(run.err.startsWith("ledeboard: the running Ledeboard could not be reached\n"),
                 run.err.constData());
    QVERIFY(delivered.urls.isEmpty());
}

// The reason is looked for anywhere in the first line of the error output, so a row may name just
// the word at fault, such as "--bogus", or spell out a longer part of the message when the wording
// matters.
void TestCli::usageErrors_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason");

    // An empty argument list is an error when it reaches cli::run. The program's start treats the
    // same list differently: in programOptions_data it does not count as a command line.
    QTest::newRow("no command") << QStringList{} << "no command given";
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << "unknown command 'frobnicate'";
    QTest::newRow("a letter left out of a command")
        << QStringList{"lst"} << "unknown command 'lst'; did you mean 'list'?";
    QTest::newRow("two letters swapped, after an option")
        << QStringList{"--demo", "mvoe", "A-1"} << "unknown command 'mvoe'; did you mean 'move'?";
    QTest::newRow("a command in capitals")
        << QStringList{"BEATS"} << "unknown command 'BEATS'; did you mean 'beats'?";
    QTest::newRow("the start of one command")
        << QStringList{"capt"} << "unknown command 'capt'; did you mean 'capture'?";
    QTest::newRow("help of a misspelt command")
        << QStringList{"help", "opne"} << "unknown command 'opne'; did you mean 'open'?";
    // "help" takes a single command name, so the message must name the surplus word "move" and not
    // "list", although both are commands.
    QTest::newRow("help of two commands") << QStringList{"help", "list", "move"} << "move";
    QTest::newRow("unknown global option") << QStringList{"--bogus", "list"} << "--bogus";
    QTest::newRow("unknown list option") << QStringList{"list", "--json", "--bogus"} << "--bogus";
    // --status is an option of "list", so "beats" must refuse it instead of ignoring it.
    QTest::newRow("option of another command")
        << QStringList{"beats", "--status", "completed"} << "--status";
    QTest::newRow("status that is none") << QStringList{"list", "--status", "done"}
                                         << "--status must be notStarted, inProgress "
                                            "or completed, not 'done'";
    QTest::newRow("part of a status")
        << QStringList{"list", "--status", "progress"} << "'progress'";
    // The value is taken as typed, with its leading space, and the message quotes it that way so
    // the user can see the space.
    QTest::newRow("status with a space")
        << QStringList{"list", "--status= completed"} << "' completed'";
    QTest::newRow("status without value") << QStringList{"list", "--status"} << "needs a value";
    // The two spellings, "--beat europe" and "--beat=arts", count as the same option. Neither
    // value wins over the other.
    QTest::newRow("option given twice")
        << QStringList{"list", "--beat", "europe", "--beat=arts"} << "more than once";
    QTest::newRow("flag with a value") << QStringList{"list", "--json=yes"} << "takes no value";
    QTest::newRow("empty beat") << QStringList{"new", "Slug", "--beat", ""} << "beat name";
    QTest::newRow("list takes no arguments") << QStringList{"list", "extra"} << "extra";
    QTest::newRow("open without id") << QStringList{"open"} << "needs more arguments";
    QTest::newRow("open with two ids") << QStringList{"open", "A-1", "B-2"} << "B-2";
    QTest::newRow("move without status") << QStringList{"move", "A-1"} << "needs more arguments";
    QTest::newRow("move to an unknown status")
        << QStringList{"move", "A-1", "done", "--print-url"} << "'done'";
    QTest::newRow("new with two slugs") << QStringList{"new", "one", "two"} << "two";
    QTest::newRow("capture takes no arguments") << QStringList{"capture", "now"} << "now";
    QTest::newRow("capture takes no options") << QStringList{"capture", "--json"} << "--json";
    QTest::newRow("new with an unknown status")
        << QStringList{"new", "--status", "started"} << "'started'";
    QTest::newRow("database without a path")
        << QStringList{"list", "--database"} << "--database needs a value";
    // --database is accepted before and after the command, and both places are counted together.
    QTest::newRow("database given twice")
        << QStringList{"--database", "a", "list", "--database=b"} << "more than once";
    QTest::newRow("sample library and a database")
        << QStringList{"--demo", "list", "--database", "a"} << "cannot be used together";
}

// Usage errors are found before Bear's database is looked at: here there is none, and the
// exit code is still 2.
void TestCli::usageErrors() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, reason);
    DeliveredUrls delivered;

    const CliRun run = runCli(arguments);

    QCOMPARE(run.code, 2);
    QVERIFY(run.out.isEmpty());
    const QStringList lines = QString::fromUtf8(run.err).split(u'\n');
    // Splitting at newlines gives three parts: the reason, the hint and the empty string after the
    // final newline. The check thus also rules out a second reason line or a missing line end.
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines.at(0).startsWith(QStringLiteral("ledeboard: ")), qPrintable(lines.at(0)));
    QVERIFY2(lines.at(0).contains(reason), qPrintable(lines.at(0)));
    QCOMPARE(lines.at(1), QStringLiteral("Try 'ledeboard --help'."));
    QCOMPARE(lines.at(2), QString());
    QVERIFY(delivered.urls.isEmpty());
}

// An empty list of absent texts does double duty: it says that nothing is forbidden and that the
// output should be the whole usage. A row for one command's help therefore needs at least one
// absent text, or it is checked against the full list of commands.
void TestCli::helpAndVersion_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected"); // the output's start
    QTest::addColumn<QStringList>("absent");

    const QString everything = usageHeading + QStringLiteral(" <command> [options]\n");
    QTest::newRow("--help") << QStringList{"--help"} << everything << QStringList{};
    QTest::newRow("-h") << QStringList{"-h"} << everything << QStringList{};
    QTest::newRow("help") << QStringList{"help"} << everything << QStringList{};
    // Help asked for before the command gives the whole usage, not that of "list". Help after a
    // command is about that command, as the later rows show.
    QTest::newRow("help before other options")
        << QStringList{"--demo", "--help", "list"} << everything << QStringList{};
    QTest::newRow("help of a command")
        << QStringList{"help", "move"}
        << QStringLiteral("Usage: ledeboard move ID STATUS [--print-url]\n\nMove the story")
        << QStringList{"list [--status S]", "Exit status:"};
    // ID and STATUS are missing, which would be a usage error with exit code 2; the request for
    // help comes first and the code is 0.
    QTest::newRow("a command's --help, arguments missing")
        << QStringList{"move", "--help"}
        << QStringLiteral("Usage: ledeboard move ID STATUS [--print-url]\n\nMove the story")
        << QStringList{"list [--status S]", "Exit status:"};
    QTest::newRow("-h after other options")
        << QStringList{"list", "--json", "-h"}
        << QStringLiteral("Usage: ledeboard list [--status S] [--beat B] [--query Q] [--json]\n")
        << QStringList{"move ID", "capture"};
    QTest::newRow("help of capture")
        << QStringList{"capture", "--help"} << QStringLiteral("Usage: ledeboard capture\n\nShow")
        << QStringList{"list [--status S]", "S and STATUS"};
    QTest::newRow("help of help") << QStringList{"help", "help"}
                                  << QStringLiteral("Usage: ledeboard help [COMMAND]\n")
                                  << QStringList{"list [--status S]"};
    // The version macro is a string literal that the compiler joins to its neighbours. Since this
    // output is no usage, it enters neither of the two branches at the end of helpAndVersion.
    QTest::newRow("--version") << QStringList{"--version"}
                               << QStringLiteral("ledeboard " LEDEBOARD_VERSION "\n")
                               << QStringList{"Usage"};
}

void TestCli::helpAndVersion() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    QFETCH(QStringList, absent);

    const CliRun run = runCli(arguments);

    QCOMPARE(run.code, 0);
    QVERIFY(run.err.isEmpty());
    const QString out = QString::fromUtf8(run.out);
    QVERIFY2(out.startsWith(expected), qPrintable(out));
    for (const QString &text : std::as_const(absent))
        QVERIFY2(!out.contains(text), qPrintable(text));
    if (absent.isEmpty()) {
        // The whole usage: every command, the options and the exit status.
        for (const char *text :
             {"list [--status S]", "beats [--json]", "open ID", "move ID STATUS", "new [SLUG]",
              "capture", "help [COMMAND]", "Options:", "Exit status:"})
            QVERIFY2(out.contains(QString::fromUtf8(text)), text);
    } else if (out.startsWith(usageHeading)) {
        // One command's usage names the options every command takes and where to read more.
        QVERIFY2(out.contains(QStringLiteral("--database PATH")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("\"ledeboard --help\"")), qPrintable(out));
    }
}

// One line per story, newest first: id, status label, date and time (here in UTC), beat as
// `beats` lists it and title, separated by tabs (the output is no terminal here).
void TestCli::listText() {
    newsroom();

    const CliRun run = runCli({QStringLiteral("list")});

    QCOMPARE(run.code, 0);
    QVERIFY(run.err.isEmpty());
    // A-1 (20:26:40) and C-3 (20:26:39.25) print the same minute; their order shows that sorting
    // uses the stored time and not the printed one. C-3 has "-" for a beat, so the number of
    // columns stays the same.
    QCOMPARE(QString::fromUtf8(run.out),
             QStringLiteral("E-5\tCompleted\t2024-01-15 08:26\tarts\tArts funding\n"
                            "B-2\tCompleted\t2023-03-08 20:28\teurope\tCafé Zürich – talks\n"
                            "D-4\tIn Progress\t2023-03-08 20:27\tEurope\tRoyal visit\n"
                            "A-1\tIn Progress\t2023-03-08 20:26\tuk-politics\tBudget vote\n"
                            "C-3\tNot Started\t2023-03-08 20:26\t-\t"
                            "Parliament budgetary row\n"));
}

void TestCli::listJsonMembersAndDates() {
    newsroom();

    const CliRun run = runCli({QStringLiteral("list"), QStringLiteral("--json")});

    QCOMPARE(run.code, 0);
    QVERIFY(run.err.isEmpty());
    // The ordered variant keeps the members as they were written. The plain json type sorts them
    // by name, and the check of the member order below would then say nothing about the output.
    const auto stories = nlohmann::ordered_json::parse(run.out.toStdString());
    QVERIFY(stories.is_array());
    QCOMPARE(stories.size(), std::size_t(5));
    for (const auto &story : stories) {
        std::vector<std::string> members;
        for (const auto &member : story.items())
            members.push_back(member.key());
        QCOMPARE(members, (std::vector<std::string>{"id", "title", "status", "beat", "modified"}));
    }
    const auto &arts = stories.at(0);
    QCOMPARE(arts.at("id").get<std::string>(), std::string("E-5"));
    QCOMPARE(arts.at("status").get<std::string>(), std::string("completed"));
    QCOMPARE(arts.at("beat").get<std::string>(), std::string("arts"));
    // ISO 8601 in UTC, with the decimals of the second that Bear stored and no more.
    QCOMPARE(arts.at("modified").get<std::string>(), std::string("2024-01-15T08:26:40.1Z"));
    const auto &cafe = stories.at(1);
    QCOMPARE(QString::fromStdString(cafe.at("title").get<std::string>()),
             QStringLiteral("Café Zürich – talks"));
    QCOMPARE(cafe.at("modified").get<std::string>(), std::string("2023-03-08T20:28:20.5Z"));
    QCOMPARE(stories.at(2).at("beat").get<std::string>(), std::string("Europe"));
    QCOMPARE(stories.at(2).at("modified").get<std::string>(),
             std::string("2023-03-08T20:27:30.125Z"));
    // A whole second, 700000000, is written without a decimal point: "40Z" and not "40.0Z".
    QCOMPARE(stories.at(3).at("modified").get<std::string>(), std::string("2023-03-08T20:26:40Z"));
    const auto &parliament = stories.at(4);
    QCOMPARE(parliament.at("status").get<std::string>(), std::string("notStarted"));
    // JSON has null where the text listing prints "-", so a script cannot mistake the dash for a
    // beat's name.
    QVERIFY(parliament.at("beat").is_null());
    QCOMPARE(parliament.at("title").get<std::string>(), std::string("Parliament budgetary row"));
    QCOMPARE(parliament.at("modified").get<std::string>(), std::string("2023-03-08T20:26:39.25Z"));
}

// Dates no calendar shows: listed by their value, without a date in the text and as null in
// JSON.
void TestCli::listDatesOutsideTheCalendar() {
    // Uses a library of its own instead of the newsroom, since these times would upset the order
    // that other tests expect.
    m_library = std::make_unique<BearLibrary>(libraryPath(QStringLiteral("far")));
    const double inf = std::numeric_limits<double>::infinity();
    // Inserted neither oldest nor newest first. The infinities must land at the two ends of the
    // listing and 1e300, though finite, has to be treated like them when the date is printed. The
    // identifier serves as the title too.
    for (const auto &[id, modified] : QList<std::pair<QString, double>>{
             {"minusInf", -inf}, {"dated", 700000000.0}, {"huge", 1e300}, {"inf", inf}})
        m_library->insertNote(note(id, id, QStringLiteral("#stories/completed"), modified));
    BearDatabase::setDatabasePath(m_library->path());

    const CliRun text = runCli({QStringLiteral("list")});
    QCOMPARE(text.code, 0);
    QCOMPARE(QString::fromUtf8(text.out),
             QStringLiteral("inf\tCompleted\t-\t-\tinf\n"
                            "huge\tCompleted\t-\t-\thuge\n"
                            "dated\tCompleted\t2023-03-08 20:26\t-\tdated\n"
                            "minusInf\tCompleted\t-\t-\tminusInf\n"));

    const CliRun json = runCli({QStringLiteral("list"), QStringLiteral("--json")});
    QCOMPARE(json.code, 0);
    const auto stories = nlohmann::ordered_json::parse(json.out.toStdString());
    QCOMPARE(idsIn(json.out), (QStringList{"inf", "huge", "dated", "minusInf"}));
    QVERIFY(stories.at(0).at("modified").is_null());
    QVERIFY(stories.at(1).at("modified").is_null());
    QCOMPARE(stories.at(2).at("modified").get<std::string>(), "2023-03-08T20:26:40Z");
    QVERIFY(stories.at(3).at("modified").is_null());
}

// Rows give the options and the identifiers expected, newest first. An empty result is still a
// success: exit code 0 and no stories, as opposed to an unknown beat or status, which is a usage
// error.
void TestCli::listFilters_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("ids");

    const QStringList all{"E-5", "B-2", "D-4", "A-1", "C-3"};
    QTest::newRow("every status") << QStringList{} << all;
    // A query that is empty or made up of blanks means no filter, not a search for a space.
    QTest::newRow("empty query lists everything") << QStringList{"--query", ""} << all;
    QTest::newRow("blank query lists everything") << QStringList{"--query", " \n "} << all;
    QTest::newRow("one status") << QStringList{"--status", "completed"}
                                << QStringList{"E-5", "B-2"};
    QTest::newRow("status with =") << QStringList{"--status=notStarted"} << QStringList{"C-3"};
    // A status may be written as the JSON output has it (notStarted), as the tag has it
    // (not-started) or as the text listing has it (In Progress), in upper or lower case.
    QTest::newRow("status as Bear's tag names it")
        << QStringList{"--status", "not-started"} << QStringList{"C-3"};
    QTest::newRow("status as list prints it")
        << QStringList{"--status", "In Progress"} << QStringList{"D-4", "A-1"};
    QTest::newRow("status in any case")
        << QStringList{"--status=COMPLETED"} << QStringList{"E-5", "B-2"};
    QTest::newRow("tag name in any case")
        << QStringList{"--status", "In-progress"} << QStringList{"D-4", "A-1"};
    // An exact spelling decides first, so "europe" finds B-2 alone and "Europe" finds D-4 alone.
    // Case is ignored only when no beat is written exactly so, as with "UK-Politics" in a later
    // row.
    QTest::newRow("beat written as it is") << QStringList{"--beat", "europe"} << QStringList{"B-2"};
    QTest::newRow("the other beat of that name")
        << QStringList{"--beat", "Europe"} << QStringList{"D-4"};
    QTest::newRow("beat in another case")
        << QStringList{"--beat", "UK-Politics"} << QStringList{"A-1"};
    QTest::newRow("beat in capitals") << QStringList{"--beat=ARTS"} << QStringList{"E-5"};
    // "Defense" is matched to the built-in "defense", which no story carries. The beat is known,
    // so the answer is an empty list and not the error for an unknown beat.
    QTest::newRow("built-in beat in another case")
        << QStringList{"--beat", "Defense"} << QStringList{};
    // The blanks around the word are cut off and case is ignored: "  BUDGET " becomes a search
    // that finds "Budget vote" in A-1 and "budgetary" in C-3. The shopping list holds the word too
    // but is no story.
    QTest::newRow("query in titles and texts, any case")
        << QStringList{"--query", "  BUDGET "} << QStringList{"A-1", "C-3"};
    // Ignoring case has to work beyond ASCII: "Ü" in the query matches "ü" in B-2's title.
    QTest::newRow("query with non-ASCII letters")
        << QStringList{"--query=ZÜRICH"} << QStringList{"B-2"};
    // Filters narrow each other: "budget" alone finds A-1 and C-3, and the beat and the status
    // leave A-1.
    QTest::newRow("all filters in any order")
        << QStringList{"--query", "budget", "--beat", "uk-politics", "--status", "inProgress"}
        << QStringList{"A-1"};
    QTest::newRow("status and query, no match")
        << QStringList{"--query", "budget", "--status", "completed"} << QStringList{};
    QTest::newRow("built-in beat nobody has") << QStringList{"--beat", "israel"} << QStringList{};
}

void TestCli::listFilters() {
    QFETCH(QStringList, options);
    QFETCH(QStringList, ids);
    newsroom();

    // Both formats are run with the same options, so a filter that worked in one of them only
    // would be noticed. For the text, counting line ends is enough, and it gives 0 when nothing
    // matches.
    const CliRun json = runCli(QStringList{"list"} + options + QStringList{"--json"});
    const CliRun text = runCli(QStringList{"list"} + options);

    QCOMPARE(json.code, 0);
    QCOMPARE(idsIn(json.out), ids);
    QCOMPARE(text.code, 0);
    QCOMPARE(text.out.count('\n'), ids.size());
}

// A listing reads no texts; a search of the same, unchanged files in the same process still
// finds what only a text holds.
void TestCli::queryAfterAListingOfTheSameFiles() {
    newsroom();
    QVERIFY(testsupport::setLibraryAge(m_library->path(), 60));
    QCOMPARE(idsIn(runCli({"list", "--json"}).out),
             (QStringList{"E-5", "B-2", "D-4", "A-1", "C-3"}));
    // "palace" is in D-4's text and "chancellor" in A-1's, but in no title. If the earlier
    // listing's result, made without texts, were reused for the search, both would come back
    // empty.
    const CliRun searched = runCli({"list", "--query", "palace", "--json"});
    QCOMPARE(searched.code, 0);
    QCOMPARE(idsIn(searched.out), QStringList{"D-4"});
    QCOMPARE(idsIn(runCli({"list", "--query", "chancellor", "--json"}).out), QStringList{"A-1"});
}

// Each row lists the error lines that come before the closing hint. Unlike a misspelt command, an
// unknown beat gets the full list of known ones instead of a suggestion.
void TestCli::unknownBeat_data() {
    QTest::addColumn<QString>("beat");
    QTest::addColumn<QStringList>("lines");

    // The eleven built-in beats come first, followed by those that only the library's stories use.
    // "europe" and "uk-politics" occur in stories too but are not repeated; "Europe" is listed
    // because it differs in case.
    const QString known = QStringLiteral(
        "ledeboard: known beats: defense, europe, uk-politics, uk-religion, uk-us, uk-life, "
        "uk-royals, israel, ukraine, uk-media, uk-immigration, arts, Europe");
    QTest::newRow("no beat like it") << "sport" << QStringList{"ledeboard: no beat 'sport'", known};
    QTest::newRow("the start of a beat")
        << "UK-Polit" << QStringList{"ledeboard: no beat 'UK-Polit'", known};
    // "EUROPE" equals neither beat exactly and equals both when case is ignored. Picking one would
    // hide the other's stories, so the user has to choose.
    QTest::newRow("two beats that only the case tells apart")
        << "EUROPE"
        << QStringList{"ledeboard: 'EUROPE' could be the beat europe or the beat Europe",
                       "ledeboard: give it as one of them is written"};
}

// Exit code 2, the reason, what helps put it right, and the usage error's last line.
void TestCli::unknownBeat() {
    QFETCH(QString, beat);
    QFETCH(QStringList, lines);
    newsroom();

    const CliRun run = runCli({QStringLiteral("list"), QStringLiteral("--beat"), beat});

    QCOMPARE(run.code, 2);
    QVERIFY(run.out.isEmpty());
    // The last, empty element stands for the line end after the hint; comparing whole lists also
    // rules out extra lines.
    const QStringList expected = lines + QStringList{"Try 'ledeboard --help'.", ""};
    QCOMPARE(QString::fromUtf8(run.err).split(u'\n'), expected);
}

void TestCli::beats() {
    newsroom();
    // Built-in beats are listed even when no story carries them, in a fixed order that is not
    // alphabetical. The text and JSON outputs must agree with this one list.
    const QStringList expected =
        QStringList{"defense",   "europe", "uk-politics", "uk-religion", "uk-us",         "uk-life",
                    "uk-royals", "israel", "ukraine",     "uk-media",    "uk-immigration"} +
        QStringList{"arts", "Europe"};

    const CliRun text = runCli({QStringLiteral("beats")});
    const CliRun json = runCli({QStringLiteral("beats"), QStringLiteral("--json")});

    QCOMPARE(text.code, 0);
    QCOMPARE(QString::fromUtf8(text.out), expected.join(u'\n') + u'\n');
    QCOMPARE(json.code, 0);
    QStringList fromJson;
    for (const auto &beat : nlohmann::json::parse(json.out.toStdString()))
        fromJson.append(QString::fromStdString(beat.get<std::string>()));
    QCOMPARE(fromJson, expected);
}

void TestCli::requests_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("url");

    QTest::newRow("open") << QStringList{"open", "A-1", "--print-url"}
                          << QByteArray("bear://x-callback-url/open-note?id=A-1&show_window=yes");
    QTest::newRow("open, option first")
        << QStringList{"open", "--print-url", "D-4"}
        << QByteArray("bear://x-callback-url/open-note?id=D-4&show_window=yes");
    // The request carries the note's full text, and the status tag is the one part that changes.
    // In the encoding "#" becomes %23, "*" becomes %2A, a line end %0A, and "é" its two UTF-8
    // bytes, %C3%A9.
    QTest::newRow("move in-progress to completed")
        << QStringList{"move", "A-1", "completed", "--print-url"}
        << QByteArray("bear://x-callback-url/add-text?id=A-1&mode=replace_all&text="
                      "%23%20Budget%20vote%0A%2A%2AStatus%3A%2A%2A%20%23stories%2Fcompleted%0A"
                      "%2A%2ABeat%3A%2A%2A%20%23beats%2Fuk-politics%0AThe%20chancellor%27s%20"
                      "budget%3A%20%26%20%3D%20%25%20%23%20%2B%20%C3%A9t%C3%A9"
                      "&open_note=no&show_window=no");
    // "not started" here and "notStarted" in the next row must produce the same bytes, whichever
    // spelling was typed and wherever --print-url stands.
    QTest::newRow("move to a status as list prints it")
        << QStringList{"move", "B-2", "not started", "--print-url"}
        << QByteArray("bear://x-callback-url/add-text?id=B-2&mode=replace_all&text="
                      "%23stories%2Fnot-started%20%23beats%2Feurope%0ASwiss%20talks."
                      "&open_note=no&show_window=no");
    QTest::newRow("move completed to not started")
        << QStringList{"move", "--print-url", "B-2", "notStarted"}
        << QByteArray("bear://x-callback-url/add-text?id=B-2&mode=replace_all&text="
                      "%23stories%2Fnot-started%20%23beats%2Feurope%0ASwiss%20talks."
                      "&open_note=no&show_window=no");
}

// The request's exact bytes: every character but A-Z a-z 0-9 - . _ ~ percent-encoded, "+" and
// spaces included. Nothing reaches the system.
void TestCli::requests() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, url);
    BearLibrary &library = newsroom();
    // Gives A-1 a text full of characters that mean something in a URL. Sent bare, "&" would end
    // the text parameter, "#" would start a fragment, and "+" could be read back as a space. The
    // other rows concern notes this does not touch.
    QVERIFY(library.replaceText(QStringLiteral("A-1"),
                                QStringLiteral("# Budget vote\n**Status:** #stories/in-progress\n"
                                               "**Beat:** #beats/uk-politics\nThe chancellor's "
                                               "budget: & = % # + été"),
                                700000000.0));
    DeliveredUrls delivered;

    const CliRun run = runCli(arguments);

    QCOMPARE(run.code, 0);
    QVERIFY(run.err.isEmpty());
    QCOMPARE(run.out, url + '\n');
    QVERIFY(delivered.urls.isEmpty());
}

// Without --print-url the URL goes to the system's handler and the terminal stays silent: both
// streams are empty on success. Both commands run under one handler, so the list also shows the
// order of the requests.
void TestCli::deliveredToTheSystemWithoutPrintUrl() {
    newsroom();
    DeliveredUrls delivered;

    const CliRun open = runCli({QStringLiteral("open"), QStringLiteral("C-3")});
    const CliRun move =
        runCli({QStringLiteral("move"), QStringLiteral("C-3"), QStringLiteral("inProgress")});

    QCOMPARE(open.code, 0);
    QCOMPARE(move.code, 0);
    QVERIFY(open.out.isEmpty() && open.err.isEmpty() && move.out.isEmpty() && move.err.isEmpty());
    QCOMPARE(delivered.urls.size(), 2);
    QCOMPARE(delivered.urls.at(0),
             QByteArray("bear://x-callback-url/open-note?id=C-3&show_window=yes"));
    QVERIFY(delivered.urls.at(1).startsWith("bear://x-callback-url/add-text?id=C-3&"));
    // C-3's tag is followed by a line end, so the %0A shows that the new tag replaced the old one
    // completely and left nothing of it behind.
    QVERIFY(delivered.urls.at(1).contains("%23stories%2Fin-progress%0A"));
}

// Rows list the first lines of the story to be created; further template lines may follow
// unchecked. The flag says whether a library with a template note of its own is set up.
void TestCli::newStoryFillsTheTemplate_data() {
    QTest::addColumn<bool>("library");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("lines");

    // With no options the status is in-progress, and the beat tag stays at its bare prefix
    // "#beats/" for the user to finish.
    QTest::newRow("built-in template, defaults")
        << false << QStringList{"new", "Budget vote", "--print-url"}
        << QStringList{"# Budget vote",     "", "**Date:** *",  "**Status:** #stories/in-progress",
                       "**Beat:** #beats/", "", "## Story Idea"};
    // Options may stand before the slug, and the blanks around " Budget vote " are cut off.
    QTest::newRow("built-in template, status and beat before the slug")
        << false << QStringList{"new",        "--beat",        "uk-politics", "--status",
                                "notStarted", " Budget vote ", "--print-url"}
        << QStringList{"# Budget vote", "", "**Date:** *", "**Status:** #stories/not-started",
                       "**Beat:** #beats/uk-politics"};
    // An empty slug is treated like none at all: the template keeps its placeholder heading "Story
    // Slug".
    QTest::newRow("empty slug") << false << QStringList{"new", "", "--print-url"}
                                << QStringList{"# Story Slug"};
    QTest::newRow("no slug") << false << QStringList{"new", "--print-url"}
                             << QStringList{"# Story Slug"};
    // After "--" a word that begins with a dash is an argument, so "-30 days" becomes the heading
    // instead of an unknown option.
    QTest::newRow("slug after --") << false << QStringList{"new", "--print-url", "--", "-30 days"}
                                   << QStringList{"# -30 days"};
    // The library's own note replaces the built-in template: "Story Slug" in its heading gives way
    // to "Vote", the empty status line gets its tag, and the last line passes through as it is,
    // "&" included.
    QTest::newRow("template note of the library")
        << true << QStringList{"new", "Vote", "--status", "completed", "--print-url"}
        << QStringList{"### Vote", "**Status:** #stories/completed", "Own template & notes"};
}

// The create request carries the filled template; its date is the current one, so only its
// label is checked ("*" ends a line's expected prefix).
void TestCli::newStoryFillsTheTemplate() {
    QFETCH(bool, library);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, lines);
    // The other rows run with no database at all, which shows that "new" can do without one and
    // falls back on the built-in template.
    if (library) {
        newsroom().insertNote(
            note(QStringLiteral("T-1"), QStringLiteral("Story Slug"),
                 QStringLiteral("### Story Slug\n**Status:**\nOwn template & notes"), 600000000.0));
    }

    const CliRun run = runCli(arguments);

    QCOMPARE(run.code, 0);
    QVERIFY(run.err.isEmpty());
    QVERIFY(run.out.endsWith("&open_note=yes&show_window=yes\n"));
    QVERIFY(run.out.startsWith("bear://x-callback-url/create?text="));
    const testsupport::BearRequest request = testsupport::decodeBearUrl(run.out.trimmed());
    QCOMPARE(request.action, QStringLiteral("/create"));
    const QStringList text = request.item(QStringLiteral("text")).value_or(QString()).split(u'\n');
    // The loop below reads lines by index, so there must be at least as many as expected. If the
    // request had no text, the split gives a single empty line and the test fails here or at the
    // first comparison.
    QVERIFY(text.size() >= lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &expected = lines.at(i);
        // An expected line that ends in "*" is compared as a prefix without that character. A line
        // that really ended in "*" could therefore not be checked exactly by this table.
        if (expected.endsWith(u'*'))
            QVERIFY2(text.at(i).startsWith(expected.chopped(1)), qPrintable(text.at(i)));
        else
            QCOMPARE(text.at(i), expected);
    }
}

void TestCli::nothingSent_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason");

    QTest::newRow("open an unknown id")
        << QStringList{"open", "Z-9", "--print-url"} << "no story with id 'Z-9'";
    QTest::newRow("open a note that is no story")
        << QStringList{"open", "F-6", "--print-url"} << "no story with id 'F-6'";
    QTest::newRow("move an unknown id")
        << QStringList{"move", "Z-9", "completed", "--print-url"} << "no story with id 'Z-9'";
    // Runs without --print-url, so a request sent by mistake would turn up among the delivered
    // URLs instead of in the output.
    QTest::newRow("move a trashed story")
        << QStringList{"move", "G-7", "inProgress"} << "no story with id 'G-7'";
    // Moving a story to the status it already has is reported as a failure, not passed over in
    // silence, and no request is made.
    QTest::newRow("move to the same status")
        << QStringList{"move", "A-1", "inProgress", "--print-url"} << "already In Progress";
    QTest::newRow("move: the note no longer holds its tag")
        << QStringList{"move", "K-1", "completed", "--print-url"}
        << "no longer holds the tag #stories/in-progress";
    QTest::newRow("move: the note's text cannot be read")
        << QStringList{"move", "N-1", "completed"} << "could not read the current text";
}

// Exit code 1, a one-line reason, and no request. Two notes share an identifier with an older
// row that Bear's text lookup finds first: K-1's holds another status tag, N-1's has no text.
void TestCli::nothingSent() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, reason);
    BearLibrary &library = newsroom();
    // The trashed copy goes in before the live one. The listing skips it and finds the live K-1 in
    // progress, but the text lookup returns this row, which has #stories/not-started. The tag to
    // be replaced is then not in the text, and the move has to stop.
    testsupport::BearNoteRow oldCopy = note(QStringLiteral("K-1"), QStringLiteral("Old"),
                                            QStringLiteral("#stories/not-started"), 1.0);
    oldCopy.trashed = 1;
    library.insertNote(oldCopy);
    library.insertNote(note(QStringLiteral("K-1"), QStringLiteral("Kept"),
                            QStringLiteral("#stories/in-progress"), 2.0));
    testsupport::BearNoteRow noText =
        note(QStringLiteral("N-1"), QStringLiteral("Old"), QString(), 3.0);
    // Clears the text altogether, which is different from an empty one: the lookup finds a row for
    // N-1 but nothing it could change and send back.
    noText.text.reset();
    noText.trashed = 1;
    library.insertNote(noText);
    library.insertNote(note(QStringLiteral("N-1"), QStringLiteral("Kept"),
                            QStringLiteral("#stories/in-progress"), 4.0));
    DeliveredUrls delivered;

    const CliRun run = runCli(arguments);

    QCOMPARE(run.code, 1);
    QVERIFY(run.out.isEmpty());
    QVERIFY(delivered.urls.isEmpty());
    const QString err = QString::fromUtf8(run.err);
    QCOMPARE(err.count(u'\n'), 1);
    QVERIFY2(err.startsWith(QStringLiteral("ledeboard: ")) && err.contains(reason),
             qPrintable(err));
}

// "new" and "capture" are left out because they succeed without a database. A missing file gives
// code 3, and something that is there but cannot be read gives 5, so scripts can tell the two
// apart.
void TestCli::databaseNotReadable_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");

    const QList<QStringList> commands{{"list"},
                                      {"list", "--json", "--status", "completed"},
                                      {"beats", "--json"},
                                      {"open", "A-1", "--print-url"},
                                      {"move", "A-1", "completed", "--print-url"}};
    for (const QStringList &arguments : commands) {
        QTest::addRow("missing: %s", qPrintable(arguments.join(u' ')))
            << "missing" << arguments << 3;
        QTest::addRow("a folder in its place: %s", qPrintable(arguments.join(u' ')))
            << "folder" << arguments << 5;
        QTest::addRow("not a database: %s", qPrintable(arguments.join(u' ')))
            << "corrupt" << arguments << 5;
    }
}

// With no database file, or something that cannot be read as one where it should be, the
// stories commands print the dashboard's words for that state (Linux's) and nothing else.
void TestCli::databaseNotReadable() {
    QFETCH(QString, kind);
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    const QString path = libraryPath(kind);
    // Creates a directory that itself bears the name database.sqlite. For the kind "missing"
    // neither branch applies, and nothing is created.
    if (kind == u"folder")
        QVERIFY(QDir().mkpath(path));
    if (kind == u"corrupt") {
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // 8192 equal bytes lack the header a SQLite file starts with, so SQLite answers "file is
        // not a database". The file object goes out of scope at the end of this block, which
        // writes out and closes the file before the tool reads it.
        QVERIFY(file.write(QByteArray(8192, 'z')) == 8192);
    }
    BearDatabase::setDatabasePath(path);
    DeliveredUrls delivered;

    const CliRun run = runCli(arguments);

    QCOMPARE(run.code, code);
    QVERIFY(run.out.isEmpty());
    QVERIFY(delivered.urls.isEmpty());
    QStringList lines = QString::fromUtf8(run.err).split(u'\n');
    // The part after the final newline must be empty; taking it off leaves the real lines, which
    // must all begin with the program's name.
    QCOMPARE(lines.takeLast(), QString());
    for (const QString &line : lines)
        QVERIFY2(line.startsWith(QStringLiteral("ledeboard: ")), qPrintable(line));
    if (code == 5) {
        QCOMPARE(lines,
                 (QStringList{"ledeboard: Couldn't read Bear's database: " +
                              (kind == u"folder" ? path + " is not a Bear database file"
                                                 : QStringLiteral("file is not a database"))}));
        // A read that fails must still clear away its temporary copies.
        QCOMPARE(testsupport::temporaryCopyFolders(), QStringList());
        return;
    }
    QCOMPARE(lines,
             (QStringList{"ledeboard: Couldn't find Bear's database",
                          "ledeboard: Bear keeps its notes on a Mac. Ledeboard reads a copy "
                          "of Bear's library synced to this computer, and looked for its "
                          "database here:",
                          "ledeboard: " + path,
                          "ledeboard: Choose the copy's database.sqlite in Settings (or start "
                          "Ledeboard with --database PATH); to look around first, try the "
                          "sample library: ledeboard --demo"}));
}

void TestCli::sendFailures_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("lookup"); // the stand-in xdg-mime's body, empty for none
    QTest::addColumn<QByteArray>("opener"); // the stand-in xdg-open's body, empty for none
    QTest::addColumn<QString>("line");

    const QByteArray handler = "echo bear.desktop\n";
    const QByteArray noHandler = "exit 0\n";
    // Prints the URL, and with it the note's text, to the script's error stream. The exact
    // comparison in sendFailures then fails if the tool passes that on in its message.
    const QByteArray opens = "echo \"$1\" >&2\n";
    const QString couldNot = QStringLiteral("ledeboard: Couldn't send this to Bear: ");
    const QString none = couldNot + "no application on this computer opens bear:// links.";
    QTest::newRow("open, no handler") << QStringList{"open", "A-1"} << noHandler << opens << none;
    QTest::newRow("move, no handler")
        << QStringList{"move", "A-1", "completed"} << noHandler << opens << none;
    QTest::newRow("new, no handler")
        << QStringList{"new", "Budget vote"} << noHandler << opens << none;
    QTest::newRow("move, opener missing")
        << QStringList{"move", "A-1", "completed"} << handler << QByteArray()
        << couldNot + "xdg-open is not installed.";
    QTest::newRow("new, opener failing")
        << QStringList{"new", "Budget vote"} << handler << opens + "exit 4\n"
        << couldNot + "xdg-open failed (exit status 4).";
    QTest::newRow("move, note too long")
        << QStringList{"move", "L-1", "completed"} << handler << opens
        << QStringLiteral("ledeboard: This note is too long to send to Bear (191 KB; the limit "
                          "here is 128 KB).");
}

// Nothing reached Bear: exit code 1 and one line naming the reason; the note's text appears in
// no output even though the opener prints what it is given.
void TestCli::sendFailures() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, lookup);
    QFETCH(QByteArray, opener);
    QFETCH(QString, line);
    BearLibrary &library = newsroom();
    // 65,000 characters that each take three bytes once percent-encoded ("%2A"): with the rest of
    // the request, 195,113 bytes.
    library.insertNote(note(QStringLiteral("L-1"), QStringLiteral("Long"),
                            QStringLiteral("#stories/in-progress\n") + QString(65000, u'*'),
                            700000000.0));
    // The folder is named after the row, with dashes for spaces, so that a script written for one
    // row can't be found by another that expects it to be missing.
    const QString bin = testsupport::sandboxHome() + QStringLiteral("/bin-") +
                        QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
    QVERIFY(QDir().mkpath(bin));
    for (const auto &[name, body] : {std::pair{QStringLiteral("xdg-mime"), lookup},
                                     std::pair{QStringLiteral("xdg-open"), opener}}) {
        if (body.isEmpty())
            continue;
        QFile program(bin + u'/' + name);
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\n" + body);
        // The script must be written out and closed before it is run: Linux refuses to execute a
        // file that is still open for writing.
        program.close();
        QVERIFY(program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    const QByteArray path = qgetenv("PATH");
    // Replaces PATH instead of adding to it, so programs installed on the real computer can't
    // answer. The scripts still work, since they name /bin/sh by its full path and use nothing but
    // the shell's built-in echo and exit.
    qputenv("PATH", QFile::encodeName(bin));

    const CliRun run = runCli(arguments);
    qputenv("PATH", path);

    QCOMPARE(run.code, 1);
    QVERIFY(run.out.isEmpty());
    QCOMPARE(QString::fromUtf8(run.err), line + u'\n');
}

// The first flag says whether the arguments are for the command-line tool or start the
// application. The other columns are the options found on the way, wherever they stand.
void TestCli::programOptions_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("commandLine");
    QTest::addColumn<bool>("demo");
    QTest::addColumn<QString>("database");

    QTest::newRow("nothing") << QStringList{} << false << false << QString();
    QTest::newRow("sample library alone") << QStringList{"--demo"} << false << true << QString();
    QTest::newRow("database alone")
        << QStringList{"--database", "/srv/bear.sqlite"} << false << false << "/srv/bear.sqlite";
    QTest::newRow("database with =")
        << QStringList{"--database=/srv/b.sqlite"} << false << false << "/srv/b.sqlite";
    QTest::newRow("sample library before the command")
        << QStringList{"--demo", "list"} << true << true << QString();
    QTest::newRow("sample library after the command")
        << QStringList{"list", "--json", "--demo"} << true << true << QString();
    QTest::newRow("database after the command")
        << QStringList{"list", "--database", "x.sqlite"} << true << false << "x.sqlite";
    // The word after --query is its value even if it looks like an option, so the sample library
    // is not turned on.
    QTest::newRow("--demo as a query")
        << QStringList{"list", "--query", "--demo"} << true << false << QString();
    QTest::newRow("--demo after --")
        << QStringList{"new", "--", "--demo"} << true << false << QString();
    // --database takes the next word whatever it is: here the path is the text "--demo", and the
    // sample library stays off.
    QTest::newRow("--demo as the database")
        << QStringList{"--database", "--demo"} << false << false << "--demo";
    // Counts as a command line although it names no command, so that the tool can answer with a
    // usage error instead of the application starting.
    QTest::newRow("unknown option") << QStringList{"--bogus"} << true << false << QString();
    QTest::newRow("help") << QStringList{"--demo", "--help"} << true << true << QString();
    // The two options exclude each other, so the arguments go to the command line, which reports
    // the error. The sample library is then given as off, while the path is still kept.
    QTest::newRow("sample library and a database, no command")
        << QStringList{"--demo", "--database", "x.sqlite"} << true << false << QString();
}

void TestCli::programOptions() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, commandLine);
    QFETCH(bool, demo);
    QFETCH(QString, database);

    const cli::ProgramOptions options = cli::programOptions(arguments);

    QCOMPARE(options.commandLine, commandLine);
    // The short form of the question must give the same answer as the full parse.
    QCOMPARE(cli::isCommandLine(arguments), commandLine);
    QCOMPARE(options.demo, demo);
    QCOMPARE(options.database.value_or(QString()), database);
}

void TestCli::needsTrayProgram_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("tray");

    QTest::newRow("nothing") << QStringList{} << true;
    QTest::newRow("sample library alone") << QStringList{"--demo"} << true;
    QTest::newRow("database alone") << QStringList{"--database", "x.sqlite"} << true;
    QTest::newRow("capture") << QStringList{"capture"} << true;
    QTest::newRow("capture on the sample library") << QStringList{"capture", "--demo"} << true;
    QTest::newRow("capture on a database") << QStringList{"--database=x.sqlite", "capture"} << true;
    // Asking for help about "capture" prints a text and ends, so the application is not needed
    // even though the command's name is there.
    QTest::newRow("help of capture") << QStringList{"capture", "--help"} << false;
    QTest::newRow("-h of capture") << QStringList{"capture", "-h"} << false;
    QTest::newRow("help before capture") << QStringList{"--help", "capture"} << false;
    QTest::newRow("version") << QStringList{"--version"} << false;
    QTest::newRow("help") << QStringList{"--demo", "--help"} << false;
    QTest::newRow("list") << QStringList{"list", "--json"} << false;
    // "capture" is the slug of a new story here; what counts is the command's place, not the word.
    QTest::newRow("new named capture") << QStringList{"new", "capture"} << false;
    QTest::newRow("capture with an argument") << QStringList{"capture", "now"} << false;
    QTest::newRow("unknown option") << QStringList{"--bogus"} << false;
    QTest::newRow("unknown command") << QStringList{"tray"} << false;
    QTest::newRow("sample library and a database")
        << QStringList{"--demo", "--database", "x.sqlite"} << false;
}

// Only the tray application and "capture" need the tray program; everything else, usage errors
// included, the command line answers itself.
void TestCli::needsTrayProgram() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, tray);

    // Both ways of asking must agree, the direct function and the field of the parsed options.
    QCOMPARE(cli::needsTrayProgram(arguments), tray);
    QCOMPARE(cli::programOptions(arguments).trayProgram, tray);
}

// "--demo" where an argument stands is that argument: a query no story matches, a slug.
void TestCli::demoAsAnArgument() {
    newsroom();

    const CliRun query = runCli({QStringLiteral("list"), QStringLiteral("--query"),
                                 QStringLiteral("--demo"), QStringLiteral("--json")});
    const CliRun slug = runCli({QStringLiteral("new"), QStringLiteral("--print-url"),
                                QStringLiteral("--"), QStringLiteral("--demo")});

    QCOMPARE(query.code, 0);
    // The listing succeeds with an empty array: "--demo" was searched for in the newsroom's
    // stories and found in none.
    QCOMPARE(idsIn(query.out), QStringList());
    QCOMPARE(slug.code, 0);
    const auto text = testsupport::decodeBearUrl(slug.out.trimmed()).item(QStringLiteral("text"));
    // The text parameter may be absent, so it is tested before it is used.
    QVERIFY(text && text->startsWith(QStringLiteral("# --demo\n")));
}

void TestCli::outputThatCannotBeWritten() {
    newsroom();
    // On Linux a write to /dev/full fails with "No space left on device". Buffered output may not
    // meet that failure until it is flushed, so cli::run has to find it before it returns; the
    // exit code is taken before the stream is closed here.
    std::FILE *full = std::fopen("/dev/full", "w");
    QVERIFY(full);
    std::FILE *err = std::tmpfile();

    const int code = cli::run({QStringLiteral("list")}, full, err);
    std::fclose(full);

    QCOMPARE(code, 1);
    QCOMPARE(QString::fromUtf8(readBack(err)),
             QStringLiteral("ledeboard: couldn't write the output: No space left on device\n"));
}

// The identifier typed may differ from the story's in its Unicode form (decomposed here); the
// request carries the one Bear stored.
void TestCli::openSendsTheStoredId() {
    // Stored as the single character U+00C9, which is %C3%89 in the request. The argument below is
    // "E" followed by the combining accent U+0301, so echoing what was typed would give E%CC%81,
    // an identifier whose bytes differ from Bear's.
    newsroom().insertNote(note(QStringLiteral("\u00C9-1"), QStringLiteral("Accented id"),
                               QStringLiteral("#stories/completed"), 700000000.0));

    const CliRun run = runCli(
        {QStringLiteral("open"), QStringLiteral("E\u0301-1"), QStringLiteral("--print-url")});

    QCOMPARE(run.code, 0);
    QCOMPARE(run.out, QByteArray("bear://x-callback-url/open-note?id=%C3%89-1&show_window=yes\n"));
}

// Starts the tests with a QCoreApplication, so they need no display. The include after it brings
// in the meta-object code for the class, which has to be compiled here because the class is
// declared in this source file.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
