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

    QStringList lines;
    bool headingDone = false;
    // Every line feed ends a line, also one that follows a carriage return.
    for (QStringView line : QStringView(templateText).tokenize(u'\n')) {
        const QStringView probe = trimmedSpaces(line);
        if (!headingDone && startsWith(probe, u"#") && !startsWith(probe, u"#stories") &&
            !startsWith(probe, u"#beats")) {
            lines.append(leadingHeadingMarks(probe).toString() + QLatin1Char(' ') + name);
            headingDone = true;
        } else if (startsWith(probe, u"**Date:**")) {
            lines.append(QStringLiteral("**Date:** ") + date);
        } else if (startsWith(probe, u"**Status:**")) {
            lines.append(QStringLiteral("**Status:** ") + tag(status));
        } else if (startsWith(probe, u"**Beat:**")) {
            lines.append(QStringLiteral("**Beat:** ") + beatTag);
        } else {
            lines.append(line.toString());
        }
    }
    const QString text = lines.join(QLatin1Char('\n'));
    return headingDone ? text : QStringLiteral("# ") + name + QStringLiteral("\n\n") + text;
}

} // namespace BearService
