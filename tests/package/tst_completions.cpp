// The shell completions shipped in the package: each offers every command and option the command
// line accepts (so that adding one without completing it fails here), each parses, and the bash
// and fish ones complete what is typed as a person would see it.

#include "cli/CliCommands.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <optional>

namespace {

QString completionPath(const QString &name) {
    return QStringLiteral(LEDEBOARD_COMPLETIONS "/") + name;
}

QString completion(const QString &name) {
    QFile file(completionPath(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Runs a shell; its standard output, or nothing when it failed.
std::optional<QString> runShell(const QString &shell, const QStringList &arguments) {
    QProcess process;
    process.start(shell, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

// What the bash completion offers for the command line typed so far (the cursor at its end),
// through the bash-completion framework it is written for.
std::optional<QStringList> bashCandidates(const QString &line) {
    const QString script = QStringLiteral(
        "source /usr/share/bash-completion/bash_completion; source \"$1\"; "
        "COMP_LINE=$2; COMP_POINT=${#COMP_LINE}; read -ra COMP_WORDS <<<\"$COMP_LINE\"; "
        "[[ $COMP_LINE == *' ' ]] && COMP_WORDS+=(''); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); "
        "_ledeboard ledeboard; printf '%s\\n' \"${COMPREPLY[@]}\"");
    const auto output =
        runShell(QStringLiteral("bash"), {QStringLiteral("-c"), script, QStringLiteral("bash"),
                                          completionPath(QStringLiteral("ledeboard.bash")), line});
    if (!output)
        return std::nullopt;
    QStringList candidates = output->split(u'\n', Qt::SkipEmptyParts);
    candidates.sort();
    return candidates;
}

// What fish offers for the command line typed so far, descriptions left out.
std::optional<QStringList> fishCandidates(const QString &line) {
    const auto output =
        runShell(QStringLiteral("fish"), {QStringLiteral("--no-config"), QStringLiteral("-c"),
                                          QStringLiteral("source $argv[1]; complete -C $argv[2]"),
                                          completionPath(QStringLiteral("ledeboard.fish")), line});
    if (!output)
        return std::nullopt;
    QStringList candidates;
    for (const QString &entry : output->split(u'\n', Qt::SkipEmptyParts))
        candidates << entry.section(u'\t', 0, 0);
    candidates.sort();
    return candidates;
}

bool containsWord(const QString &text, const QString &word) {
    return text.contains(QRegularExpression(
        QStringLiteral("(^|[^\\w-])%1($|[^\\w-])").arg(QRegularExpression::escape(word))));
}

} // namespace

class TestCompletions : public QObject {
    Q_OBJECT

private slots:
    void everyCommandAndOptionIsOffered_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("longOption"); // how the file names an option "--x"
        QTest::newRow("bash") << QStringLiteral("ledeboard.bash") << QStringLiteral("--%1");
        QTest::newRow("zsh") << QStringLiteral("_ledeboard") << QStringLiteral("--%1");
        QTest::newRow("fish") << QStringLiteral("ledeboard.fish") << QStringLiteral("-l %1");
    }
    void everyCommandAndOptionIsOffered() {
        QFETCH(QString, file);
        QFETCH(QString, longOption);
        const QString text = completion(file);
        QVERIFY2(!text.isEmpty(), qPrintable(file));
        QStringList options{QStringLiteral("--help"), QStringLiteral("--version"),
                            QStringLiteral("--demo")};
        for (const cli::Command &command : cli::commands()) {
            QVERIFY2(containsWord(text, command.spec.name), qPrintable(command.spec.name));
            options << command.spec.valueOptions << command.spec.flags;
        }
        for (const QString &option : std::as_const(options)) {
            const QString written = longOption.arg(option.mid(2));
            QVERIFY2(containsWord(text, written), qPrintable(written));
        }
        for (const char *status : {"notStarted", "inProgress", "completed"})
            QVERIFY2(containsWord(text, QString::fromLatin1(status)), status);
    }

    void eachParses_data() {
        QTest::addColumn<QString>("shell");
        QTest::addColumn<QString>("file");
        QTest::newRow("bash") << QStringLiteral("bash") << QStringLiteral("ledeboard.bash");
        QTest::newRow("zsh") << QStringLiteral("zsh") << QStringLiteral("_ledeboard");
        QTest::newRow("fish") << QStringLiteral("fish") << QStringLiteral("ledeboard.fish");
    }
    void eachParses() {
        QFETCH(QString, shell);
        QFETCH(QString, file);
        if (QStandardPaths::findExecutable(shell).isEmpty())
            QSKIP("the shell is not installed");
        QVERIFY(runShell(shell, {QStringLiteral("-n"), completionPath(file)}).has_value());
    }

    void completesWhatIsTyped_data() {
        QTest::addColumn<QString>("shell");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("expected");
        const QStringList commands{"beats", "capture", "list", "move", "new", "open"};
        const QStringList statuses{"completed", "inProgress", "notStarted"};
        for (const char *shell : {"bash", "fish"}) {
            const auto row = [shell](const char *name) -> QTestData & {
                return QTest::addRow("%s: %s", shell, name) << QString::fromLatin1(shell);
            };
            row("commands") << "ledeboard " << commands;
            row("a command's start") << "ledeboard li" << QStringList{"list"};
            row("after --demo") << "ledeboard --demo ca" << QStringList{"capture"};
            row("options before the command")
                << "ledeboard --" << QStringList{"--demo", "--help", "--version"};
            row("an option's start") << "ledeboard list --q" << QStringList{"--query"};
            row("options of new") << "ledeboard new --"
                                  << QStringList{"--beat", "--demo", "--help", "--print-url",
                                                 "--status"};
            row("options of capture") << "ledeboard capture --" << QStringList{"--demo", "--help"};
            row("the value of --status") << "ledeboard list --status " << statuses;
            row("the status of move") << "ledeboard move A-1 " << statuses;
        }
    }
    void completesWhatIsTyped() {
        QFETCH(QString, shell);
        QFETCH(QString, line);
        QFETCH(QStringList, expected);
        if (QStandardPaths::findExecutable(shell).isEmpty() ||
            (shell == u"bash" &&
             !QFile::exists(QStringLiteral("/usr/share/bash-completion/bash_completion"))))
            QSKIP("the shell or its completion framework is not installed");
        const auto candidates = shell == u"bash" ? bashCandidates(line) : fishCandidates(line);
        QVERIFY(candidates.has_value());
        QCOMPARE(*candidates, expected);
    }
};

QTEST_GUILESS_MAIN(TestCompletions)
#include "tst_completions.moc"
