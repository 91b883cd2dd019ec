#include "bear/StoryTemplate.h"

#include "story/IcuText.h"
#include "story/UnicodeText.h"

#include <unicode/locid.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <ctime>

namespace BearService {

const QString builtInTemplate = QStringLiteral(
    "# Story Slug\n\n**Date:**\n**Status:** #stories/in-progress\n**Beat:** #beats/\n\n## Story "
    "Idea\n\n\n## Reporting Notes\n\n\n## Sources & Contacts\n* [ ]\n* [ ]\n\n## Key "
    "Documents\n\n\n## Links & References");

namespace {

using namespace unicodetext;

// The locale that governs dates: LC_ALL, else LC_TIME, else LANG (ICU on its own would follow
// the messages' locale), without its encoding and modifier.
icu::Locale dateLocale() {
    for (const char *variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        QByteArray name = qgetenv(variable);
        if (name.isEmpty())
            continue;
        for (const char end : {'.', '@'}) {
            if (const qsizetype at = name.indexOf(end); at >= 0)
                name.truncate(at);
        }
        if (name == "C" || name == "POSIX")
            return icu::Locale("en_US_POSIX");
        return icu::Locale(name.constData());
    }
    return icu::Locale::getDefault();
}

// The offset from UTC at `moment` as the C library resolves the time zone (TZ with a zone name
// or a POSIX rule such as "CET-1CEST,M3.5.0,M10.5.0/3", else /etc/localtime), which is also
// what the command line's dates follow.
std::int32_t utcOffsetMs(const QDateTime &moment) {
    ::tzset();
    const std::time_t seconds = std::time_t(moment.toSecsSinceEpoch());
    std::tm local{};
    if (!::localtime_r(&seconds, &local))
        return 0;
    return std::int32_t(local.tm_gmtoff * 1000);
}

// `moment` as "d MMM yyyy 'at' h:mm a" in the user's date locale and time zone.
QString dateText(const QDateTime &moment) {
    UErrorCode error = U_ZERO_ERROR;
    icu::SimpleDateFormat format(icu::UnicodeString(u"d MMM yyyy 'at' h:mm a"), dateLocale(),
                                 error);
    if (U_FAILURE(error))
        return {};
    format.setTimeZone(icu::SimpleTimeZone(utcOffsetMs(moment), icu::UnicodeString(u"local")));
    icu::UnicodeString text;
    format.format(UDate(moment.toMSecsSinceEpoch()), text);
    return fromIcu(text);
}

} // namespace

QString buildStoryText(const QString &templateText, const QString &slug, Status status,
                       const std::optional<QString> &beat, const QDateTime &now) {
    QString name = trimmedWhiteSpace(slug).toString();
    if (name.isEmpty())
        name = QStringLiteral("Story Slug");
    const QString date = dateText(now);
    const QString beatTag = QStringLiteral("#beats/") + beat.value_or(QString());

    const QList<Line> templateLines = lines(templateText);
    QString text;
    bool headingDone = false;
    // A rebuilt line keeps the line ending it had, so the note keeps the template's line endings.
    for (const auto &[line, ending] : templateLines) {
        const QStringView probe = trimmedSpaces(line);
        if (!headingDone && startsWith(probe, u"#") && !startsWith(probe, u"#stories") &&
            !startsWith(probe, u"#beats")) {
            text += leadingHeadingMarks(probe).toString() + QLatin1Char(' ') + name;
            headingDone = true;
        } else if (startsWith(probe, u"**Date:**")) {
            text += QStringLiteral("**Date:** ") + date;
        } else if (startsWith(probe, u"**Status:**")) {
            text += QStringLiteral("**Status:** ") + tag(status);
        } else if (startsWith(probe, u"**Beat:**")) {
            text += QStringLiteral("**Beat:** ") + beatTag;
        } else {
            text += line;
        }
        text += ending;
    }
    if (headingDone)
        return text;
    // The added heading ends its lines as the template's first line does.
    const QString ending = templateLines.first().ending.isEmpty()
                               ? QStringLiteral("\n")
                               : templateLines.first().ending.toString();
    return QStringLiteral("# ") + name + ending + ending + text;
}

} // namespace BearService
