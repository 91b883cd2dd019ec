/*
 * Reads the arguments in two passes, first the options before the command's name and then the
 * command's own, and merges them into one Parsed or a UsageError. run() carries the result out
 * through runCommand(); programOptions() and the two questions built on it use the same parse to
 * tell what kind of run is wanted, without running or printing anything. No parse result is kept
 * between calls, so each call parses anew.
 */
#include "cli/CommandLine.h"

#include "cli/CliCommands.h"
#include "cli/CliUsage.h"
#include "reader/BearDatabase.h"

#include <cerrno>
#include <cstring>
#include <optional>

#include <unistd.h>

namespace cli {
namespace {

// Options that come before the command. An option of the whole program (such as one that
// chooses which library is read) belongs here too.
struct GlobalOptions {
    bool help = false;
    bool version = false;
    bool demo = false;
    std::optional<QString> database;
    qsizetype commandIndex = 0; // the index of the command's name, or the argument count
};

// Stops at the first argument that doesn't start with "-" and leaves its index: "--demo list
// --json" gives 1, and "--json" is left to the command's own parser. Before the command "--" has
// no special meaning and is refused as unknown.
std::variant<GlobalOptions, UsageError> parseGlobalOptions(const QStringList &arguments) {
    GlobalOptions options;
    for (; options.commandIndex < arguments.size(); ++options.commandIndex) {
        const QString &argument = arguments.at(options.commandIndex);
        if (argument == u"--help" || argument == u"-h")
            options.help = true;
        else if (argument == u"--version")
            options.version = true;
        else if (argument == demoFlag)
            options.demo = true;
        else if (argument == databaseOption || argument.startsWith(databaseOption + u'=')) {
            // Tested before the value is read, so a second one is refused even when both paths are
            // the same.
            if (options.database)
                return UsageError{QStringLiteral("%1 is given more than once").arg(databaseOption)};
            // "--database=/a" yields the text after "=", while "--database /a" steps the index on,
            // so that the path isn't taken for the command's name. With nothing after it the
            // option stays unset, and the next test refuses that just like the empty value of
            // "--database=".
            if (argument != databaseOption)
                options.database = argument.mid(databaseOption.size() + 1);
            else if (++options.commandIndex < arguments.size())
                options.database = arguments.at(options.commandIndex);
            if (!options.database || options.database->isEmpty())
                return UsageError{QStringLiteral("%1 needs a value").arg(databaseOption)};
        } else if (argument.startsWith(u'-'))
            return UsageError{QStringLiteral("unknown option %1").arg(argument)};
        else
            break;
    }
    return options;
}

int usageError(const UsageError &error, const Streams &streams) {
    writeError(streams, error.reason);
    for (const QString &detail : error.details)
        writeError(streams, detail);
    writeLine(streams.err, QStringLiteral("Try 'ledeboard --help'."));
    return static_cast<int>(ExitCode::usageError);
}

// The command and its parsed arguments, or why the arguments are unusable; no command when
// only options of the whole program were given.
struct Parsed {
    GlobalOptions global;
    const Command *command = nullptr;
    CommandArguments arguments;
};

// The sample library and another database exclude each other.
std::variant<Parsed, UsageError> checkedTogether(Parsed parsed) {
    if (parsed.global.demo && parsed.global.database)
        return UsageError{
            QStringLiteral("%1 and %2 cannot be used together").arg(demoFlag, databaseOption)};
    return parsed;
}

std::variant<Parsed, UsageError> parse(const QStringList &arguments) {
    const auto global = parseGlobalOptions(arguments);
    if (const auto *error = std::get_if<UsageError>(&global))
        return *error;
    Parsed parsed{std::get<GlobalOptions>(global), nullptr, {}};
    // With --help or --version the command isn't looked up, so "--help nonsense" still gives the
    // program's usage.
    if (parsed.global.help || parsed.global.version ||
        parsed.global.commandIndex >= arguments.size())
        return checkedTogether(std::move(parsed));
    const QString &name = arguments.at(parsed.global.commandIndex);
    parsed.command = commandNamed(name);
    if (!parsed.command)
        return unknownCommand(name);
    auto commandArguments =
        parseCommandArguments(parsed.command->spec, arguments.mid(parsed.global.commandIndex + 1));
    if (const auto *error = std::get_if<UsageError>(&commandArguments))
        return *error;
    parsed.arguments = std::get<CommandArguments>(std::move(commandArguments));
    const std::optional<QString> database = parsed.arguments.value(databaseOption);
    // The option may stand on either side of the command but not on both; neither place takes
    // precedence over the other.
    if (database && parsed.global.database)
        return UsageError{QStringLiteral("%1 is given more than once").arg(databaseOption)};
    if (database && database->isEmpty())
        return UsageError{QStringLiteral("%1 needs a value").arg(databaseOption)};
    if (database)
        parsed.global.database = database;
    // Merged before the last check, so that "--demo list --database /a" is refused too, although
    // each pass saw just one of the two.
    parsed.global.demo = parsed.global.demo || parsed.arguments.hasFlag(demoFlag);
    return checkedTogether(std::move(parsed));
}

int runCommand(const QStringList &arguments, const Streams &streams) {
    const auto parsed = parse(arguments);
    if (const auto *error = std::get_if<UsageError>(&parsed))
        return usageError(*error, streams);
    const GlobalOptions &options = std::get<Parsed>(parsed).global;
    // Has to come before command->run(), so that the command finds the chosen path already set.
    if (options.database)
        BearDatabase::setDatabasePath(*options.database);
    if (options.help) {
        write(streams.out, programUsage().toUtf8());
        return static_cast<int>(ExitCode::done);
    }
    if (options.version) {
        writeLine(streams.out, QStringLiteral("ledeboard " LEDEBOARD_VERSION));
        return static_cast<int>(ExitCode::done);
    }
    const Command *command = std::get<Parsed>(parsed).command;
    if (!command)
        return usageError({QStringLiteral("no command given")}, streams);
    const CommandArguments &commandArguments = std::get<Parsed>(parsed).arguments;
    // Tested before the command runs, so asking for its usage has none of the command's effects.
    if (commandArguments.hasFlag(helpFlag)) {
        write(streams.out, commandUsage(*command).toUtf8());
        return static_cast<int>(ExitCode::done);
    }
    const CommandResult result = command->run(commandArguments, streams);
    if (const auto *error = std::get_if<UsageError>(&result))
        return usageError(*error, streams);
    return static_cast<int>(std::get<ExitCode>(result));
}

} // namespace

ProgramOptions programOptions(const QStringList &arguments) {
    const auto parsed = parse(arguments);
    // Unusable arguments count as a command line, so that run() gets to report them instead of the
    // tray program starting.
    if (std::holds_alternative<UsageError>(parsed))
        return {true, false, false, std::nullopt};
    const Parsed &options = std::get<Parsed>(parsed);
    const bool helpOrVersion = options.global.help || options.global.version;
    const bool commandLine = options.command || helpOrVersion;
    // "capture" sets both commandLine and trayProgram; "capture --help" just prints and so leaves
    // trayProgram false.
    const bool capture = options.command && options.command->spec.name == captureCommand &&
                         !options.arguments.hasFlag(helpFlag);
    const bool trayProgram = !helpOrVersion && (!options.command || capture);
    return {commandLine, trayProgram, options.global.demo, options.global.database};
}

bool isCommandLine(const QStringList &arguments) {
    return programOptions(arguments).commandLine;
}

bool needsTrayProgram(const QStringList &arguments) {
    return programOptions(arguments).trayProgram;
}

int run(const QStringList &arguments, std::FILE *out, std::FILE *err) {
    int code = runCommand(arguments, {out, err, ::isatty(::fileno(out)) == 1});
    // Output that did not reach its file (a closed pipe, a full disk) is a failure.
    errno = 0;
    // fflush() reports a failure of this last write, ferror() one left over from an earlier write.
    // In the second case errno can still be 0, and the message falls back to "write error". errno
    // is copied first because later calls may change it.
    if (std::fflush(out) != 0 || std::ferror(out)) {
        const int error = errno;
        writeError({out, err}, QStringLiteral("couldn't write the output: %1")
                                   .arg(error ? QString::fromLocal8Bit(std::strerror(error))
                                              : QStringLiteral("write error")));
        // A command that already failed keeps its more specific code.
        if (code == static_cast<int>(ExitCode::done))
            code = static_cast<int>(ExitCode::failed);
    }
    std::fflush(err);
    return code;
}

} // namespace cli
