#include "cli/CliOutput.h"

#include "cli/TerminalText.h"

#include <QDateTime>
#include <QStringEncoder>
#include <QTimeZone>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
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

// The stories' JSON, written as it goes into one buffer.
class JsonWriter {
public:
    explicit JsonWriter(qsizetype expectedSize) { m_json.reserve(size_t(expectedSize)); }

    void raw(std::string_view text) { m_json += text; }
    // `text` as a quoted JSON string: its UTF-8 bytes, with the quote, the backslash and every
    // control character (C0, DEL and C1) escaped as the JSON writer of beatsAsJson followed by
    // withControlsEscaped escapes them, and nothing else.
    void string(QStringView text);
    QByteArray bytes() const { return QByteArray(m_json.data(), qsizetype(m_json.size())); }
    std::string &json() { return m_json; }

private:
    std::string m_json;
    std::string m_utf8;
    QStringEncoder m_encoder{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
};

void JsonWriter::string(QStringView text) {
    static constexpr char hex[] = "0123456789abcdef";
    // The encoder writes U+FFFD for a lone surrogate where toUtf8 writes '?': text with
    // surrogates goes through toUtf8.
    const bool surrogates =
        std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); });
    if (surrogates) {
        const QByteArray encoded = text.toUtf8();
        m_utf8.assign(encoded.constData(), size_t(encoded.size()));
    } else {
        m_utf8.resize(size_t(m_encoder.requiredSpace(text.size())));
        m_utf8.resize(size_t(m_encoder.appendToBuffer(m_utf8.data(), text) - m_utf8.data()));
    }
    const std::string_view bytes(m_utf8);
    m_json += '"';
    size_t copied = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // In UTF-8, U+0080..U+009F are 0xC2 followed by 0x80..0x9F.
        const bool c1 = byte == 0xc2 && i + 1 < bytes.size() &&
                        static_cast<unsigned char>(bytes[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(bytes[i + 1]) <= 0x9f;
        if (byte >= 0x20 && byte != '"' && byte != '\\' && byte != 0x7f && !c1)
            continue;
        m_json += bytes.substr(copied, i - copied);
        const unsigned char code = c1 ? static_cast<unsigned char>(bytes[++i]) : byte;
        copied = i + 1;
        switch (code) {
        case '"':
            m_json += "\\\"";
            break;
        case '\\':
            m_json += "\\\\";
            break;
        case '\b':
            m_json += "\\b";
            break;
        case '\f':
            m_json += "\\f";
            break;
        case '\n':
            m_json += "\\n";
            break;
        case '\r':
            m_json += "\\r";
            break;
        case '\t':
            m_json += "\\t";
            break;
        default:
            m_json += "\\u00";
            m_json += hex[code >> 4];
            m_json += hex[code & 0xf];
        }
    }
    m_json += bytes.substr(copied);
    m_json += '"';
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

// Appends `digits` decimal digits of `value`.
void appendDigits(std::string &text, qint64 value, int digits) {
    char written[20];
    for (int i = digits - 1; i >= 0; --i, value /= 10)
        written[i] = char('0' + value % 10);
    text.append(written, size_t(digits));
}

// Appends "yyyy-MM-ddTHH:mm:ss" of the UTC moment `unixSeconds`. Years are ISO 8601's
// astronomical years: year 0 is the year before year 1, and years before it are written with a
// minus sign, four digits at least; years after 9999 are written as QDateTime writes them.
void appendDateAndTime(std::string &text, qint64 unixSeconds) {
    const qint64 days = (unixSeconds >= 0 ? unixSeconds : unixSeconds - 86399) / 86400;
    const qint64 second = unixSeconds - days * 86400;
    const CivilDate date = civilDate(days);
    if (date.year > 9999) {
        text += QDateTime::fromSecsSinceEpoch(unixSeconds, QTimeZone::utc())
                    .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
                    .toStdString();
        return;
    }
    if (date.year < 0)
        text += '-';
    const qint64 year = date.year < 0 ? -date.year : date.year;
    appendDigits(text, year, year > 9999 ? 5 : 4);
    text += '-';
    appendDigits(text, date.month, 2);
    text += '-';
    appendDigits(text, date.day, 2);
    text += 'T';
    appendDigits(text, second / 3600, 2);
    text += ':';
    appendDigits(text, second / 60 % 60, 2);
    text += ':';
    appendDigits(text, second % 60, 2);
}

// Appends isoTimestamp(modified).
void appendIsoTimestamp(std::string &text, double modified) {
    // The shortest fixed-point form that reads back as the same number holds exactly the decimals
    // that were stored; a number with decimals is no whole number of seconds.
    char digits[400];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, std::fabs(modified),
                                            std::chars_format::fixed);
    const std::string_view number(digits, error == std::errc() ? size_t(end - digits) : 0);
    const size_t point = number.find('.');
    const std::string_view decimals =
        point == std::string_view::npos ? std::string_view() : number.substr(point + 1);
    appendDateAndTime(text, qint64(std::floor(modified)) + bearEpoch);
    if (!decimals.empty()) {
        text += '.';
        if (modified >= 0) {
            text += decimals;
        } else {
            // The instant lies that much before the next whole second: the decimals' complement
            // to one, with as many digits. The last decimal is not 0, so none borrows.
            for (size_t i = 0; i + 1 < decimals.size(); ++i)
                text += char('9' - (decimals[i] - '0'));
            text += char('0' + 10 - (decimals.back() - '0'));
        }
    }
    text += 'Z';
}

// A story's columns as text: id, status label, local date and time, beat and title.
QStringList textColumns(const StoryNote &story) {
    const QDateTime modified = story.modifiedDateTime();
    const QString date = modified.isValid()
                             ? modified.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                             : QStringLiteral("-");
    return {terminalSafe(story.id), label(story.status), date,
            story.beat ? terminalSafe(*story.beat) : QStringLiteral("-"),
            terminalSafe(story.title)};
}

} // namespace

QByteArray storiesAsText(const QList<StoryNote> &stories) {
    QString text;
    for (const StoryNote &story : stories)
        text += textColumns(story).join(u'\t') + u'\n';
    return text.toUtf8();
}

QByteArray storiesAsColumns(const QList<StoryNote> &stories) {
    if (stories.isEmpty())
        return {};
    QList<QStringList> rows{{QStringLiteral("ID"), QStringLiteral("STATUS"),
                             QStringLiteral("MODIFIED"), QStringLiteral("BEAT"),
                             QStringLiteral("TITLE")}};
    for (const StoryNote &story : stories)
        rows.append(textColumns(story));
    const qsizetype padded = rows.first().size() - 1;
    QList<qsizetype> widths(padded, 0);
    for (const QStringList &row : std::as_const(rows)) {
        for (qsizetype column = 0; column < padded; ++column)
            widths[column] = std::max(widths[column], displayWidth(row.at(column)));
    }
    QString text;
    for (const QStringList &row : std::as_const(rows)) {
        for (qsizetype column = 0; column < padded; ++column)
            text += row.at(column) +
                    QString(widths.at(column) - displayWidth(row.at(column)) + 2, u' ');
        text += row.last() + u'\n';
    }
    return text.toUtf8();
}

QString isoTimestamp(double modified) {
    std::string text;
    appendIsoTimestamp(text, modified);
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

QByteArray storiesAsJson(const QList<StoryNote> &stories) {
    if (stories.isEmpty())
        return "[]\n";
    // Most of a story's output is its fixed member names; titles are short.
    JsonWriter writer(stories.size() * 200);
    writer.raw("[\n");
    for (const StoryNote &story : stories) {
        writer.raw("  {\n    \"id\": ");
        writer.string(story.id);
        writer.raw(",\n    \"title\": ");
        writer.string(story.title);
        writer.raw(",\n    \"status\": \"");
        writer.raw(EnumCases<Status>::rawValues[size_t(story.status)]);
        writer.raw("\",\n    \"beat\": ");
        if (story.beat)
            writer.string(*story.beat);
        else
            writer.raw("null");
        writer.raw(",\n    \"modified\": ");
        if (story.hasModifiedDate()) {
            writer.raw("\"");
            appendIsoTimestamp(writer.json(), story.modified);
            writer.raw("\"");
        } else {
            writer.raw("null");
        }
        writer.raw("\n  },\n");
    }
    // The last object ends the array.
    writer.json().resize(writer.json().size() - 2);
    writer.raw("\n]\n");
    return writer.bytes();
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
