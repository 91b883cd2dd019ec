#include "bear/StoryTemplate.h"

#include "data/IcuText.h"
#include "data/UnicodeText.h"

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

namespace BearService {

const QString builtInTemplate = QStringLiteral(
    "# Story Slug\n\n**Date:**\n**Status:** #stories/in-progress\n**Beat:** #beats/\n\n## Story "
    "Idea\n\n\n## Reporting Notes\n\n\n## Sources & Contacts\n* [ ]\n* [ ]\n\n## Key "
    "Documents\n\n\n## Links & References");

namespace {

using namespace unicodetext;

// `moment` as "d MMM yyyy 'at' h:mm a" in ICU's default locale and time zone, which follow the
// user's environment.
QString dateText(const QDateTime &moment) {
    UErrorCode error = U_ZERO_ERROR;
    icu::SimpleDateFormat format(icu::UnicodeString(u"d MMM yyyy 'at' h:mm a"),
                                 icu::Locale::getDefault(), error);
    if (U_FAILURE(error))
        return {};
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
