#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// The value of an Exec key of a desktop entry, as it is written in the file: arguments that hold
// a reserved character are enclosed in double quotes with `"`, `` ` ``, `$` and `\` escaped by a
// backslash, `%` is doubled, and the whole value then gets the string escapes of the file format
// (`\\`, `\n`, `\t`, `\r`, `\s` for leading spaces). A path such as /opt/my "app"/$bin\x thus
// reads back unchanged.
QString execValue(const QStringList &arguments);

// The arguments of an Exec value as written in the file; none when the value is malformed (an
// unclosed quote, an unknown escape inside quotes, a lone `%`) or holds a field code.
std::optional<QStringList> execArguments(const QString &value);

} // namespace platform
