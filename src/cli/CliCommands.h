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
};

using CommandResult = std::variant<ExitCode, UsageError>;
using CommandFunction = CommandResult (*)(const CommandArguments &, const Streams &);

struct Command {
    CommandSpec spec;
    CommandFunction run;
};

// The command that asks the tray application for its capture panel.
inline const QString captureCommand = QStringLiteral("capture");

// list, beats, open, move, new and capture, in the order the usage text shows them.
const QList<Command> &commands();

void write(std::FILE *stream, const QByteArray &bytes);
void writeLine(std::FILE *stream, const QString &line);
// One line on the error stream: "ledeboard: " and the text.
void writeError(const Streams &streams, const QString &text);

} // namespace cli
