#include "cli/CliOutput.h"

#include "cli/TerminalText.h"
#include "data/StoryRules.h"

#include <QDateTime>
#include <QTimeZone>

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace cli {
namespace {

using OrderedJson = nlohmann::ordered_json;

// Seconds from the Unix epoch to Bear's, 2001-01-01 00:00:00 UTC.
constexpr qint64 bearEpoch = 978307200;

std::string utf8(const QString &text) {
    return text.toStdString();
}

QByteArray dumped(const OrderedJson &json) {
    const std::string text = json.dump(2, ' ', false, OrderedJson::error_handler_t::replace) + '\n';
    return withControlsEscaped(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

// Appends `text` as a quoted JSON string: its UTF-8 bytes, with the quote, the backslash and
// every control character (C0, DEL and C1) escaped as the JSON writer of beatsAsJson followed by
// withControlsEscaped escapes them, and nothing else.
void appendJsonString(QByteArray &json, const QString &text) {
    static constexpr char hex[] = "0123456789abcdef";
    const QByteArray bytes = text.toUtf8();
    json += '"';
    qsizetype copied = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // In UTF-8, U+0080..U+009F are 0xC2 followed by 0x80..0x9F.
        const bool c1 = byte == 0xc2 && i + 1 < bytes.size() &&
                        static_cast<unsigned char>(bytes[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(bytes[i + 1]) <= 0x9f;
        if (byte >= 0x20 && byte != '"' && byte != '\\' && byte != 0x7f && !c1)
            continue;
        json.append(bytes.constData() + copied, i - copied);
        const unsigned char code = c1 ? static_cast<unsigned char>(bytes[++i]) : byte;
        copied = i + 1;
        switch (code) {
        case '"':
            json += "\\\"";
            break;
        case '\\':
            json += "\\\\";
            break;
        case '\b':
            json += "\\b";
            break;
        case '\f':
            json += "\\f";
            break;
        case '\n':
            json += "\\n";
            break;
        case '\r':
            json += "\\r";
            break;
        case '\t':
            json += "\\t";
            break;
        default:
            json += "\\u00";
            json += hex[code >> 4];
            json += hex[code & 0xf];
        }
    }
    json.append(bytes.constData() + copied, bytes.size() - copied);
    json += '"';
}

// Days since 1970-01-01 as a proleptic Gregorian year, month and day (after Howard Hinnant's
// days_from_civil inverse).
struct CivilDate {
    qint64 year;
    int month;
    int day;
};

CivilDate civilDate(qint64 days) {
    days += 719468;
    const qint64 era = (days >= 0 ? days : days - 146096) / 146097;
    const qint64 dayOfEra = days - era * 146097;
    const qint64 yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int day = int(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const int month = int(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// "yyyy-MM-ddTHH:mm:ss" of the UTC moment `unixSeconds`; the years with four digits are written
// here, any other as QDateTime writes it.
QString dateAndTime(qint64 unixSeconds) {
    const qint64 days = (unixSeconds >= 0 ? unixSeconds : unixSeconds - 86399) / 86400;
    const qint64 second = unixSeconds - days * 86400;
    const CivilDate date = civilDate(days);
    if (date.year < 1 || date.year > 9999)
        return QDateTime::fromSecsSinceEpoch(unixSeconds, QTimeZone::utc())
            .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d",
                                     int(date.year), date.month, date.day, int(second / 3600),
                                     int(second / 60 % 60), int(second % 60));
    return QString::fromLatin1(text, length);
}

} // namespace

QByteArray storiesAsText(const QList<StoryNote> &stories) {
    QString text;
    for (const StoryNote &story : stories) {
        const QDateTime modified = story.modifiedDateTime();
        const QString date =
            modified.isValid() ? modified.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                               : QStringLiteral("-");
        text += QStringList{terminalSafe(story.id), label(story.status), date,
                            story.beat ? terminalSafe(beatLabel(*story.beat)) : QStringLiteral("-"),
                            terminalSafe(story.title)}
                    .join(u'\t') +
                u'\n';
    }
    return text.toUtf8();
}

QString isoTimestamp(double modified) {
    const double whole = std::floor(modified);
    QString fraction;
    if (modified >= 0) {
        // The shortest fixed-point form that reads back as the same number holds exactly the
        // decimals that were stored.
        char digits[400];
        const auto [end, error] =
            std::to_chars(digits, digits + sizeof digits, modified, std::chars_format::fixed);
        const std::string_view number(digits, error == std::errc() ? size_t(end - digits) : 0);
        if (const size_t point = number.find('.'); point != std::string_view::npos)
            fraction = QString::fromLatin1(number.substr(point + 1).data(),
                                           qsizetype(number.size() - point - 1));
    } else if (modified != whole) {
        fraction = QString::number(qRound((modified - whole) * 1000)).rightJustified(3, u'0');
    }
    return dateAndTime(qint64(whole) + bearEpoch) +
           (fraction.isEmpty() ? QString() : u'.' + fraction) + u'Z';
}

QByteArray storiesAsJson(const QList<StoryNote> &stories) {
    if (stories.isEmpty())
        return "[]\n";
    QByteArray json;
    // Most of a story's output is its fixed member names; titles are short.
    json.reserve(stories.size() * 200);
    json += "[\n";
    for (const StoryNote &story : stories) {
        json += "  {\n    \"id\": ";
        appendJsonString(json, story.id);
        json += ",\n    \"title\": ";
        appendJsonString(json, story.title);
        json += ",\n    \"status\": \"";
        json += rawValue(story.status).toLatin1();
        json += "\",\n    \"beat\": ";
        if (story.beat)
            appendJsonString(json, *story.beat);
        else
            json += "null";
        json += ",\n    \"modified\": ";
        if (story.hasModifiedDate())
            appendJsonString(json, isoTimestamp(story.modified));
        else
            json += "null";
        json += "\n  },\n";
    }
    // The last object ends the array.
    json.chop(2);
    json += "\n]\n";
    return json;
}

QByteArray beatsAsText(const QStringList &beats) {
    QString text;
    for (const QString &beat : beats)
        text += terminalSafe(beat) + u'\n';
    return text.toUtf8();
}

QByteArray beatsAsJson(const QStringList &beats) {
    OrderedJson array = OrderedJson::array();
    for (const QString &beat : beats)
        array.push_back(utf8(beat));
    return dumped(array);
}

} // namespace cli
