#pragma once

#include "cli/CliArguments.h"

#include <QList>

#include <cstdio>
#include <variant>

// The subcommands of the command-line tool, each over the shared story model.
namespace cli {

enum class ExitCode : int {
    done = 0,
    failed = 1, // nothing was sent to Bear (unknown id, same status, no handler, ...), or the
                // output could not be written
    usageError = 2,
    notInstalled = 3, // no Bear database where it is looked for
    accessDenied = 4, // the database exists but cannot be opened for reading
    readFailed = 5,   // the database exists but cannot be copied or read whole
};

struct Streams {
    std::FILE *out;
    std::FILE *err;
    bool outIsTerminal = false; // standard output is a terminal a person reads
};

using CommandResult = std::variant<ExitCode, UsageError>;
using CommandFunction = CommandResult (*)(const CommandArguments &, const Streams &);

struct Command {
    CommandSpec spec;
    CommandFunction run;
    QString synopsis;    // what follows "ledeboard " in the usage: "open ID [--print-url]"
    QString description; // what it does, in lines of the usage text
};

// The command that asks the tray application for its capture panel.
inline const QString captureCommand = QStringLiteral("capture");
// The command that prints the usage of the program or of one command.
inline const QString helpCommand = QStringLiteral("help");

// list, beats, open, move, new, capture and help, in the order the usage text shows them.
const QList<Command> &commands();

// The command of this name, or none.
const Command *commandNamed(const QString &name);
// The usage error of a command that does not exist, naming the one meant when it is close.
UsageError unknownCommand(const QString &name);

void write(std::FILE *stream, const QByteArray &bytes);
void writeLine(std::FILE *stream, const QString &line);
// One line on the error stream: "ledeboard: " and the text.
void writeError(const Streams &streams, const QString &text);

} // namespace cli
