// The shell completions shipped in the package, driven in the shells themselves as a person
// presses Tab: bash through the bash-completion framework (COMPREPLY), fish through
// `complete -C`, zsh in an interactive shell on a pseudo-terminal (zsh-complete). They offer
// every command and option the command line accepts, the statuses, the beats and story ids
// that the built `ledeboard` reads from the library chosen on the line, and files after
// --database.

#include "cli/CliCommands.h"
#include "support/BearLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using testsupport::BearLibrary;
using testsupport::note;

namespace {

QString completionPath(const QString &name) {
    return QStringLiteral(LEDEBOARD_COMPLETIONS "/") + name;
}

// The environment the shells run in: the built `ledeboard` first in the PATH, no library of
// Bear's own (the sandbox's home has none) and none named by the environment.
QProcessEnvironment shellEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"),
                       QFileInfo(QStringLiteral(LEDEBOARD_BINARY)).absolutePath() + u':' +
                           environment.value(QStringLiteral("PATH")));
    environment.remove(QStringLiteral("LEDEBOARD_BEAR_DATABASE"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return environment;
}

// Runs a program; its standard output, or nothing when it failed or wrote errors.
std::optional<QString> runProgram(const QString &program, const QStringList &arguments) {
    QProcess process;
    process.setProcessEnvironment(shellEnvironment());
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0 || !process.readAllStandardError().isEmpty())
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

// What a shell offers for the command line typed so far, the cursor at its end: each candidate,
// with what the shell shows beside it after a tab where it shows something (fish and zsh).
std::optional<QStringList> offered(const QString &shell, const QString &line) {
    std::optional<QString> output;
    if (shell == u"bash") {
        const QString script = QStringLiteral(
            "source /usr/share/bash-completion/bash_completion; source \"$1\"; "
            "COMP_LINE=$2; COMP_POINT=${#COMP_LINE}; read -ra COMP_WORDS <<<\"$COMP_LINE\"; "
            "[[ $COMP_LINE == *' ' ]] && COMP_WORDS+=(''); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); "
            "_ledeboard ledeboard; printf '%s\\n' \"${COMPREPLY[@]}\"");
        output = runProgram(shell, {QStringLiteral("-c"), script, QStringLiteral("bash"),
                                    completionPath(QStringLiteral("ledeboard.bash")), line});
    } else if (shell == u"fish") {
        output = runProgram(shell, {QStringLiteral("--no-config"), QStringLiteral("-c"),
                                    QStringLiteral("source $argv[1]; complete -C $argv[2]"),
                                    completionPath(QStringLiteral("ledeboard.fish")), line});
    } else {
        output = runProgram(shell, {QStringLiteral("-f"), QStringLiteral(LEDEBOARD_ZSH_COMPLETE),
                                    QStringLiteral(LEDEBOARD_COMPLETIONS), line});
    }
    if (!output)
        return std::nullopt;
    QStringList candidates = output->split(u'\n', Qt::SkipEmptyParts);
    candidates.sort();
    return candidates;
}

// The candidates without what is shown beside them.
std::optional<QStringList> candidates(const QString &shell, const QString &line) {
    std::optional<QStringList> shown = offered(shell, line);
    if (!shown)
        return std::nullopt;
    QStringList words;
    for (const QString &entry : std::as_const(*shown))
        words << entry.section(u'\t', 0, 0);
    words.removeDuplicates();
    words.sort();
    return words;
}

bool shellMissing(const QString &shell) {
    return QStandardPaths::findExecutable(shell).isEmpty() ||
           (shell == u"bash" &&
            !QFile::exists(QStringLiteral("/usr/share/bash-completion/bash_completion")));
}

const QStringList shells{QStringLiteral("bash"), QStringLiteral("zsh"), QStringLiteral("fish")};

} // namespace

class TestCompletions : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void eachParses_data();
    void eachParses();
    void everyCommandAndOptionIsOffered_data();
    void everyCommandAndOptionIsOffered();
    void completesWhatIsTyped_data();
    void completesWhatIsTyped();
    void beatsAreThoseOfTheLibraryOnTheLine_data();
    void beatsAreThoseOfTheLibraryOnTheLine();
    void storyIdsComeWithTheirTitles_data();
    void storyIdsComeWithTheirTitles();
    void databaseIsAFile_data();
    void databaseIsAFile();

private:
    static void shellRows();

    QTemporaryDir m_folder;
    QString m_library;
};

// A library of three stories in a folder of its own, with titles and a beat in more than English.
void TestCompletions::initTestCase() {
    QVERIFY(m_folder.isValid());
    m_library = m_folder.filePath(QStringLiteral("library.sqlite"));
    BearLibrary library(m_library);
    library.insertNote(note(QStringLiteral("A-1"), QStringLiteral("Budget vote"),
                            QStringLiteral("#stories/in-progress #beats/uk-politics"),
                            700000000.0));
    library.insertNote(note(QStringLiteral("B-2"), QStringLiteral("Café Zürich – talks"),
                            QStringLiteral("#stories/completed #beats/été"), 700000100.0));
    library.insertNote(note(QStringLiteral("C-3"), QStringLiteral("東京の予算"),
                            QStringLiteral("#stories/not-started"), 700000200.0));
}

void TestCompletions::shellRows() {
    QTest::addColumn<QString>("shell");
    for (const QString &shell : shells)
        QTest::newRow(qPrintable(shell)) << shell;
}

void TestCompletions::eachParses_data() {
    QTest::addColumn<QString>("shell");
    QTest::addColumn<QString>("file");
    QTest::newRow("bash") << QStringLiteral("bash") << QStringLiteral("ledeboard.bash");
    QTest::newRow("zsh") << QStringLiteral("zsh") << QStringLiteral("_ledeboard");
    QTest::newRow("fish") << QStringLiteral("fish") << QStringLiteral("ledeboard.fish");
}

void TestCompletions::eachParses() {
    QFETCH(QString, shell);
    QFETCH(QString, file);
    if (QStandardPaths::findExecutable(shell).isEmpty())
        QSKIP("the shell is not installed");
    QVERIFY(runProgram(shell, {QStringLiteral("-n"), completionPath(file)}).has_value());
}

// Every command of the command line is offered first, and after each command every option it
// accepts, with those of the whole program: adding one without completing it fails here.
void TestCompletions::everyCommandAndOptionIsOffered_data() {
    shellRows();
}

void TestCompletions::everyCommandAndOptionIsOffered() {
    QFETCH(QString, shell);
    if (shellMissing(shell))
        QSKIP("the shell or its completion framework is not installed");
    QStringList names;
    for (const cli::Command &command : cli::commands())
        names << command.spec.name;
    names.sort();
    QCOMPARE(candidates(shell, QStringLiteral("ledeboard ")), std::optional(names));

    for (const cli::Command &command : cli::commands()) {
        if (command.spec.name == cli::helpCommand)
            continue; // takes a command, no option of its own
        QStringList options = command.spec.valueOptions + command.spec.flags +
                              QStringList{"--demo", "--database", "--help"};
        options.sort();
        const auto offered =
            candidates(shell, QStringLiteral("ledeboard %1 --").arg(command.spec.name));
        QVERIFY2(offered.has_value(), qPrintable(command.spec.name));
        QCOMPARE(*offered, options);
    }
}

void TestCompletions::completesWhatIsTyped_data() {
    QTest::addColumn<QString>("shell");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("expected");
    const QStringList commands{"beats", "capture", "help", "list", "move", "new", "open", "where"};
    const QStringList statuses{"completed", "inProgress", "notStarted"};
    const QStringList ids{"A-1", "B-2", "C-3"};
    const QString library = m_library;
    for (const QString &shell : shells) {
        const auto row = [&shell](const char *name) -> QTestData & {
            return QTest::addRow("%s: %s", qPrintable(shell), name) << shell;
        };
        row("a command's start") << "ledeboard li" << QStringList{"list"};
        row("after --demo") << "ledeboard --demo ca" << QStringList{"capture"};
        row("after --database and its path")
            << "ledeboard --database " + library + " ca" << QStringList{"capture"};
        row("options before the command")
            << "ledeboard --" << QStringList{"--database", "--demo", "--help", "--version"};
        row("an option's start") << "ledeboard list --q" << QStringList{"--query"};
        row("options after --database and its path")
            << "ledeboard --database " + library + " new --"
            << QStringList{"--beat", "--database", "--demo", "--help", "--print-url", "--status"};
        row("the value of --status") << "ledeboard list --status " << statuses;
        row("a status's start") << "ledeboard new --status in" << QStringList{"inProgress"};
        row("the status of move") << "ledeboard move A-1 " << statuses;
        row("the status of move, the library first")
            << "ledeboard --database " + library + " move A-1 " << statuses;
        row("the story of open") << "ledeboard --database " + library + " open " << ids;
        row("the story of move, the library after the command")
            << "ledeboard move --database " + library + " " << ids;
        row("a story id's start") << "ledeboard --database " + library + " open B"
                                  << QStringList{"B-2"};
        row("no story where no library is") << "ledeboard open " << QStringList{};
        row("no story in a library that is not there")
            << "ledeboard --database " + m_folder.filePath(QStringLiteral("none.sqlite")) + " open "
            << QStringList{};
        row("the command of help") << "ledeboard help " << commands;
        row("no more after move's status") << "ledeboard move A-1 completed " << QStringList{};
        row("no argument of beats") << "ledeboard beats " << QStringList{};
    }
}

void TestCompletions::completesWhatIsTyped() {
    QFETCH(QString, shell);
    QFETCH(QString, line);
    QFETCH(QStringList, expected);
    if (shellMissing(shell))
        QSKIP("the shell or its completion framework is not installed");
    const auto offered = candidates(shell, line);
    QVERIFY(offered.has_value());
    QCOMPARE(*offered, expected);
}

// The beats offered are those `ledeboard beats` lists for the library chosen on the line,
// before or after the command; without one the program finds no library and none are offered.
void TestCompletions::beatsAreThoseOfTheLibraryOnTheLine_data() {
    QTest::addColumn<QString>("shell");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("ofTheLibrary");
    for (const QString &shell : shells) {
        QTest::addRow("%s: library before the command", qPrintable(shell))
            << shell << "ledeboard --database " + m_library + " list --beat " << true;
        QTest::addRow("%s: library after the command", qPrintable(shell))
            << shell << "ledeboard new --database=" + m_library + " --beat " << true;
        QTest::addRow("%s: no library", qPrintable(shell))
            << shell << QStringLiteral("ledeboard list --beat ") << false;
    }
}

void TestCompletions::beatsAreThoseOfTheLibraryOnTheLine() {
    QFETCH(QString, shell);
    QFETCH(QString, line);
    QFETCH(bool, ofTheLibrary);
    if (shellMissing(shell))
        QSKIP("the shell or its completion framework is not installed");
    QStringList expected;
    if (ofTheLibrary) {
        const auto beats = runProgram(QStringLiteral(LEDEBOARD_BINARY),
                                      {QStringLiteral("--database"), m_library, "beats"});
        QVERIFY(beats.has_value());
        expected = beats->split(u'\n', Qt::SkipEmptyParts);
        expected.sort();
        QVERIFY(expected.contains(QStringLiteral("été")));
        QVERIFY(expected.contains(QStringLiteral("uk-politics")));
    }
    const auto offered = candidates(shell, line);
    QVERIFY(offered.has_value());
    QCOMPARE(*offered, expected);
}

// Where the shell shows descriptions, a story id is shown with its title.
void TestCompletions::storyIdsComeWithTheirTitles_data() {
    QTest::addColumn<QString>("shell");
    QTest::newRow("zsh") << QStringLiteral("zsh");
    QTest::newRow("fish") << QStringLiteral("fish");
}

void TestCompletions::storyIdsComeWithTheirTitles() {
    QFETCH(QString, shell);
    if (shellMissing(shell))
        QSKIP("the shell is not installed");
    const auto shown = offered(shell, "ledeboard --database " + m_library + " open ");
    QVERIFY(shown.has_value());
    QCOMPARE(shown->size(), 3);
    const QStringList titles{"Budget vote", "Café Zürich – talks", "東京の予算"};
    const QStringList ids{"A-1", "B-2", "C-3"};
    for (qsizetype i = 0; i < shown->size(); ++i) {
        const QString entry = shown->at(i);
        QCOMPARE(entry.section(u'\t', 0, 0), ids.at(i));
        QVERIFY2(entry.section(u'\t', 1).contains(titles.at(i)), qPrintable(entry));
    }
}

// After --database the shells offer the files of the folder typed.
void TestCompletions::databaseIsAFile_data() {
    shellRows();
}

void TestCompletions::databaseIsAFile() {
    QFETCH(QString, shell);
    if (shellMissing(shell))
        QSKIP("the shell or its completion framework is not installed");
    const auto offered = candidates(shell, "ledeboard list --database " + m_folder.path() + "/li");
    QVERIFY(offered.has_value());
    QCOMPARE(offered->size(), 1);
    QVERIFY2(offered->first().endsWith(QStringLiteral("library.sqlite")),
             qPrintable(offered->first()));
}

QTEST_GUILESS_MAIN(TestCompletions)
#include "tst_completions.moc"
