/*
 * Builds the help texts by joining fixed blocks with each command's synopsis and description, so
 * an entry added to commands() appears without an edit here. Both builders share the block on
 * statuses and beats. The line feeds at the edges of the raw strings decide where blank lines
 * fall, so keep them in mind when editing a block.
 */
#include "cli/CliUsage.h"

#include <QStringList>

namespace cli {
namespace {

const char programHead[] = R"(Usage: ledeboard <command> [options]
  or:  ledeboard help [COMMAND]
  or:  ledeboard --help | --version

Your Bear stories by status, from the command line. Without a command, Ledeboard starts in
the system tray.

Commands:
)";

const char valuesText[] =
    R"(S and STATUS are a status: notStarted, inProgress or completed, also written as in Bear's
tags (not-started) or as list prints it ("Not Started"), in any case. B is a beat as
"ledeboard beats" lists it, in any case.
)";

const char programTail[] = R"(
Options:
  --demo             work on a sample library (made when missing) with a stand-in for Bear;
                     before or after the command
  --database PATH    read Bear's database at PATH instead of Bear's own (as the environment
                     variable LEDEBOARD_BEAR_DATABASE does); before or after the command
  --json             print JSON instead of text (list, beats)
  --print-url        print the request for Bear on one line instead of sending it (open,
                     move, new)
  -h, --help         show this text; after a command, that command's usage
  --version          show the version
"--" ends the options, so that an argument after it may start with "-".

Exit status: 0 done; 1 failed: nothing was sent to Bear, or the output could not be
written; 2 usage error; 3 Bear's database was not found; 4 access to Bear's database is
denied; 5 Bear's database could not be read.
)";

const char commandTail[] =
    R"(--demo or --database PATH, before or after the command, choose the library it works on;
"ledeboard --help" says more.
)";

// Puts the indent before each line, empty ones too, and ends each with a line feed: "a\nb" with 2
// spaces gives "  a\n  b\n". A text that already ends in a line feed would gain a last line of
// spaces.
QString indented(const QString &text, qsizetype spaces) {
    const QString indent(spaces, u' ');
    QString result;
    for (const QString &line : text.split(u'\n'))
        result += indent + line + u'\n';
    return result;
}

// A status can also be a plain argument instead of an option's value, and then the synopsis is
// what shows it; hence the third test.
bool takesStatusOrBeat(const Command &command) {
    return command.spec.valueOptions.contains(QStringLiteral("--status")) ||
           command.spec.valueOptions.contains(QStringLiteral("--beat")) ||
           command.synopsis.contains(QStringLiteral("STATUS"));
}

} // namespace

QString programUsage() {
    QString text = QString::fromUtf8(programHead);
    for (const Command &command : commands())
        text += QStringLiteral("  ") + command.synopsis + u'\n' + indented(command.description, 8);
    // valuesText has no leading line feed, so the blank line before it is added here; programTail
    // brings its own.
    text += u'\n' + QString::fromUtf8(valuesText) + QString::fromUtf8(programTail);
    return text;
}

QString commandUsage(const Command &command) {
    QString text = QStringLiteral("Usage: ledeboard ") + command.synopsis + QStringLiteral("\n\n") +
                   command.description + QStringLiteral("\n\n");
    if (takesStatusOrBeat(command))
        text += QString::fromUtf8(valuesText) + u'\n';
    return text + QString::fromUtf8(commandTail);
}

} // namespace cli
