/*
 * Converts between a list of program arguments and the text of a desktop entry's Exec value, in
 * two layers each way. Writing quotes the arguments, joins them with spaces and applies the file's
 * string escapes to the whole; reading removes the string escapes first and only then splits and
 * unquotes. The order matters because both layers use the backslash: the argument `a$b` becomes
 * `"a\$b"` after quoting and `"a\\$b"` in the file.
 */
#include "platform/desktop/DesktopEntryExec.h"

#include <algorithm>

namespace platform {
namespace {

// `%` is not in this list, so it is doubled without causing quotes: `50%` is written `50%%`.
const QString reservedCharacters = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
const QString escapedInQuotes = QStringLiteral("\"`$\\");

QString quotedArgument(const QString &argument) {
    QString text;
    // An empty argument is quoted as `""`, since without quotes it would vanish between the
    // separating spaces.
    const bool quote =
        argument.isEmpty() || std::any_of(argument.begin(), argument.end(),
                                          [](QChar c) { return reservedCharacters.contains(c); });
    if (quote)
        text += u'"';
    for (const QChar c : argument) {
        if (quote && escapedInQuotes.contains(c))
            text += u'\\';
        if (c == u'%')
            text += u'%';
        text += c;
    }
    if (quote)
        text += u'"';
    return text;
}

QString escapedString(const QString &value) {
    QString text;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'\\':
            text += QStringLiteral("\\\\");
            break;
        case u'\n':
            text += QStringLiteral("\\n");
            break;
        case u'\t':
            text += QStringLiteral("\\t");
            break;
        case u'\r':
            text += QStringLiteral("\\r");
            break;
        default:
            text += c;
        }
    }
    if (text.startsWith(u' '))
        text.replace(0, 1, QStringLiteral("\\s"));
    return text;
}

// The string escapes of the file format; an unknown escape is kept as written, which leaves it
// to the quoting rules.
QString unescapedString(const QString &value) {
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash at the very end has nothing to escape and is kept.
        if (c != u'\\' || i + 1 == value.size()) {
            text += c;
            continue;
        }
        const QChar next = value.at(i + 1);
        switch (next.unicode()) {
        case u's':
            text += u' ';
            break;
        case u'n':
            text += u'\n';
            break;
        case u't':
            text += u'\t';
            break;
        case u'r':
            text += u'\r';
            break;
        case u'\\':
            text += u'\\';
            break;
        default:
            text += c;
            text += next;
            break;
        }
        ++i;
    }
    return text;
}

} // namespace

QString execValue(const QStringList &arguments) {
    QStringList quoted;
    for (const QString &argument : arguments)
        quoted += quotedArgument(argument);
    return escapedString(quoted.join(u' '));
}

std::optional<QStringList> execArguments(const QString &value) {
    const QString text = unescapedString(value);
    QStringList arguments;
    QString current;
    // Tells an empty quoted argument from no argument at all: `""` sets it while `current` stays
    // empty, so the list still gets an entry.
    bool inArgument = false;
    bool inQuotes = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'%') {
            // Only `%%` is accepted, inside quotes as well as outside; `%f` or a final `%` makes
            // the whole value unreadable.
            if (i + 1 == text.size() || text.at(i + 1) != u'%')
                return std::nullopt;
            current += u'%';
            inArgument = true;
            ++i;
        } else if (inQuotes) {
            if (c == u'"') {
                // A closing quote does not end the argument: `"a b"c` reads as the single argument
                // `a bc`.
                inQuotes = false;
            } else if (c == u'\\') {
                if (i + 1 == text.size() || !escapedInQuotes.contains(text.at(i + 1)))
                    return std::nullopt;
                current += text.at(++i);
            } else {
                current += c;
            }
        } else if (c == u' ' || c == u'\t' || c == u'\n') {
            if (inArgument)
                arguments += current;
            current.clear();
            inArgument = false;
        } else if (c == u'"') {
            inQuotes = true;
            inArgument = true;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inQuotes)
        return std::nullopt;
    if (inArgument)
        arguments += current;
    return arguments;
}

} // namespace platform
