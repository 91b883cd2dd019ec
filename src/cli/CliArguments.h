#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace cli {

// The options of the whole program, accepted before the command and among any command's
// options: the sample library, and Bear's database at another path.
inline const QString demoFlag = QStringLiteral("--demo");
inline const QString databaseOption = QStringLiteral("--database");
// Any command's request for the usage text.
inline const QString helpFlag = QStringLiteral("--help");

// What one subcommand accepts after its name: options taking a value ("--status S" or
// "--status=S"), flags ("--json") and a number of positional arguments. "--" ends the options,
// so that a positional argument may start with "-".
struct CommandSpec {
    QString name;
    QStringList valueOptions;
    QStringList flags;
    int minPositionals = 0;
    int maxPositionals = 0;
};

struct CommandArguments {
    QHash<QString, QString> values;
    QSet<QString> flags;
    QStringList positionals;

    std::optional<QString> value(const QString &option) const;
    bool hasFlag(const QString &flag) const { return flags.contains(flag); }
};

// The reason why the arguments are not usable, shown to the user on one line, with lines that
// help put it right (the known beats, say) below it.
struct UsageError {
    QString reason;
    QStringList details = {};
};

// Options may come in any order and between positional arguments. "--help" (or "-h"), "--demo"
// and "--database" are accepted by every command ("-h" recorded as the flag "--help"); the
// positional count is then not checked. An unknown option, a missing value or an option given twice
// is a usage error.
std::variant<CommandArguments, UsageError> parseCommandArguments(const CommandSpec &spec,
                                                                 const QStringList &arguments);

} // namespace cli
