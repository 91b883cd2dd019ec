/*
 * Judges beat names and slugs by the characters they hold, and returns the message to show or
 * nothing when they pass.
 */
#include "cli/CliInputRules.h"

#include "story/UnicodeText.h"

namespace cli {
namespace {

bool holds(const QString &text, bool (*belongs)(char32_t)) {
    // Works on whole code points, so a character stored as two surrogates reaches `belongs` as
    // one.
    for (const char32_t c : text.toUcs4())
        if (belongs(c))
            return true;
    return false;
}

} // namespace

std::optional<QString> beatNameProblem(const QString &beat) {
    if (beat.isEmpty())
        return QStringLiteral("--beat needs a beat name");
    if (holds(beat, unicodetext::isWhiteSpace) || beat.contains(QLatin1Char('#')))
        return QStringLiteral("--beat takes one beat name, without white space or '#', not '%1'")
            .arg(beat);
    return std::nullopt;
}

std::optional<QString> slugProblem(const QString &slug) {
    // An empty slug passes.
    if (holds(slug, unicodetext::isLineBreak))
        return QStringLiteral("SLUG must be one line");
    return std::nullopt;
}

} // namespace cli
