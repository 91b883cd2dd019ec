/*
 * Formats a moment through ICU in two steps: the locale turns the skeleton into its own pattern,
 * and that pattern formats the time. A failure at any checked step gives an empty text, the same
 * as an invalid moment.
 */
#include "dashboard/CardDate.h"

#include "story/IcuText.h"

#include <QLocale>

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>

QString cardDateText(const QDateTime &moment) {
    return cardDateText(moment, QLocale::system().name());
}

QString cardDateText(const QDateTime &moment, const QString &localeName) {
    if (!moment.isValid())
        return {};
    const icu::Locale locale(localeName.toUtf8().constData());
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status))
        return {};
    const icu::UnicodeString pattern =
        generator->getBestPattern(icu::UnicodeString::fromUTF8("MMMd"), status);
    if (U_FAILURE(status))
        return {};
    icu::SimpleDateFormat format(pattern, locale, status);
    if (U_FAILURE(status))
        return {};
    // The format takes ownership of the zone.
    format.adoptTimeZone(icu::TimeZone::createDefault());
    icu::UnicodeString text;
    // Both sides count milliseconds since 1970 in UTC, so the zone stored in `moment` has no
    // influence.
    format.format(static_cast<UDate>(moment.toMSecsSinceEpoch()), text);
    return fromIcu(text);
}
