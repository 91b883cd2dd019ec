/*
 * Sorts a command's arguments into positionals, option values and flags, as its CommandSpec
 * allows. One pass runs from left to right and stops at the first error; the number of positionals
 * is checked only after it. The help, database and demo options are accepted for every command,
 * whether or not its spec lists them.
 */
#include "cli/CliArguments.h"

namespace cli {
namespace {

bool looksLikeOption(const QString &argument) {
    // A lone "-" is a positional. "-5" counts as an option, so it can be a positional only after
    // "--".
    return argument.size() > 1 && argument.startsWith(u'-');
}

} // namespace

std::optional<QString> CommandArguments::value(const QString &option) const {
    // An option given as "--name=" is present with an empty value, which differs from the nullopt
    // of one not given.
    if (const auto found = values.constFind(option); found != values.constEnd())
        return *found;
    return std::nullopt;
}

std::variant<CommandArguments, UsageError> parseCommandArguments(const CommandSpec &spec,
                                                                 const QStringList &arguments) {
    CommandArguments parsed;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (optionsEnded || !looksLikeOption(argument)) {
            parsed.positionals.append(argument);
            continue;
        }
        // Only the first "--" is dropped; a later one is kept as a positional.
        if (argument == u"--") {
            optionsEnded = true;
            continue;
        }
        if (argument == helpFlag || argument == u"-h") {
            parsed.flags.insert(helpFlag);
            continue;
        }
        // Splits at the first "=", so "--name=a=b" gives the name "--name" and the value "a=b".
        const qsizetype equals = argument.indexOf(u'=');
        const QString name = equals < 0 ? argument : argument.left(equals);
        if (spec.valueOptions.contains(name) || name == databaseOption) {
            if (parsed.values.contains(name))
                return UsageError{QStringLiteral("%1 is given more than once").arg(name)};
            if (equals >= 0) {
                parsed.values.insert(name, argument.mid(equals + 1));
            } else if (i + 1 < arguments.size()) {
                // The next argument is taken as the value whatever it looks like, even "--" or
                // "--help"; advancing i keeps it from being parsed again.
                parsed.values.insert(name, arguments.at(++i));
            } else {
                return UsageError{QStringLiteral("%1 needs a value").arg(name)};
            }
        } else if (spec.flags.contains(name) || name == demoFlag) {
            if (equals >= 0)
                return UsageError{QStringLiteral("%1 takes no value").arg(name)};
            if (parsed.flags.contains(name))
                return UsageError{QStringLiteral("%1 is given more than once").arg(name)};
            parsed.flags.insert(name);
        } else {
            return UsageError{
                QStringLiteral("unknown option %1 for '%2'").arg(argument, spec.name)};
        }
    }
    // Help skips the count checks, so it works without the required positionals, but an option
    // error found in the loop is still reported first.
    if (parsed.hasFlag(helpFlag))
        return parsed;
    if (parsed.positionals.size() < spec.minPositionals)
        return UsageError{QStringLiteral("'%1' needs more arguments").arg(spec.name)};
    if (parsed.positionals.size() > spec.maxPositionals)
        return UsageError{
            // Names only the surplus: with a maximum of 1 and the positionals a, b and c, the
            // message ends in "b c".
            QStringLiteral("too many arguments for '%1': %2")
                .arg(spec.name,
                     parsed.positionals.mid(spec.maxPositionals).join(QStringLiteral(" ")))};
    return parsed;
}

} // namespace cli
