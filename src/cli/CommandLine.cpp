#include "cli/CommandLine.h"

#include "bear/BearService.h"
#include "cli/CliCommands.h"
#include "data/LedeboardModel.h"

#include <optional>

namespace cli {
namespace {

// Options that come before the command. An option of the whole program (such as one that
// chooses which library is read) belongs here too.
struct GlobalOptions {
    bool help = false;
    bool version = false;
    qsizetype commandIndex = 0; // the index of the command's name, or the argument count
};

const char usage[] = R"(Usage: ledeboard <command> [options]
       ledeboard --help | --version

Your Bear stories by status, from the command line. Without a command, Ledeboard starts in
the system tray.

Commands:
  list [--status S] [--beat B] [--query Q] [--json]
        List the stories, newest first: all of them, or those of status S; only those of
        beat B and those whose title or text contains Q (ignoring case).
  beats [--json]
        List the beats to filter by: the built-in ones, then those found in stories.
  open ID [--print-url]
        Open the story with this id in Bear.
  move ID STATUS [--print-url]
        Move the story to another status by rewriting its status tag in Bear.
  new [SLUG] [--status S] [--beat B] [--print-url]
        Create a story from the template note "Story Slug" (or the built-in template);
        the status is inProgress unless S says otherwise.
  capture
        Show the "New Story" panel of the running Ledeboard, starting Ledeboard first when
        it is not running. Bind it to a key in the desktop's keyboard settings where the
        global hot key cannot be used.

S and STATUS are one of notStarted, inProgress, completed; B is a beat name as "ledeboard
beats" lists it. --json prints JSON instead of text. --print-url prints the request for Bear
on one line instead of sending it. "--" ends the options. --demo, before or after the
command, works on a sample library (made when missing) with a stand-in for Bear.

Exit status: 0 done; 1 nothing was sent to Bear; 2 usage error; 3 Bear's database was not
found; 4 access to Bear's database is denied; 5 Bear's database could not be read.
)";

std::variant<GlobalOptions, UsageError> parseGlobalOptions(const QStringList &arguments) {
    GlobalOptions options;
    for (; options.commandIndex < arguments.size(); ++options.commandIndex) {
        const QString &argument = arguments.at(options.commandIndex);
        if (argument == u"--help" || argument == u"-h")
            options.help = true;
        else if (argument == u"--version")
            options.version = true;
        else if (argument.startsWith(u'-'))
            return UsageError{QStringLiteral("unknown option %1").arg(argument)};
        else
            break;
    }
    return options;
}

int usageError(const UsageError &error, const Streams &streams) {
    writeLine(streams.err, QStringLiteral("ledeboard: %1").arg(error.reason));
    write(streams.err, QByteArray("\n") + usage);
    return static_cast<int>(ExitCode::usageError);
}

int runCommand(const QStringList &arguments, const Streams &streams) {
    const auto global = parseGlobalOptions(arguments);
    if (const auto *error = std::get_if<UsageError>(&global))
        return usageError(*error, streams);
    const GlobalOptions &options = std::get<GlobalOptions>(global);
    if (options.help) {
        write(streams.out, usage);
        return static_cast<int>(ExitCode::done);
    }
    if (options.version) {
        writeLine(streams.out, QStringLiteral("ledeboard " LEDEBOARD_VERSION));
        return static_cast<int>(ExitCode::done);
    }
    if (options.commandIndex >= arguments.size())
        return usageError({QStringLiteral("no command given")}, streams);

    const QString &name = arguments.at(options.commandIndex);
    for (const Command &command : commands()) {
        if (command.spec.name != name)
            continue;
        const auto parsed =
            parseCommandArguments(command.spec, arguments.mid(options.commandIndex + 1));
        if (const auto *error = std::get_if<UsageError>(&parsed))
            return usageError(*error, streams);
        const CommandArguments &commandArguments = std::get<CommandArguments>(parsed);
        if (commandArguments.hasFlag(QStringLiteral("--help"))) {
            write(streams.out, usage);
            return static_cast<int>(ExitCode::done);
        }
        const CommandResult result = command.run(commandArguments, streams);
        if (const auto *error = std::get_if<UsageError>(&result))
            return usageError(*error, streams);
        return static_cast<int>(std::get<ExitCode>(result));
    }
    return usageError({QStringLiteral("unknown command '%1'").arg(name)}, streams);
}

} // namespace

bool isCommandLine(const QStringList &arguments) {
    return !arguments.isEmpty();
}

int run(const QStringList &arguments, std::FILE *out, std::FILE *err) {
    LedeboardModel::shared().setStatusChanger(&BearService::changeStatus);
    const int code = runCommand(arguments, {out, err});
    std::fflush(out);
    std::fflush(err);
    return code;
}

} // namespace cli
