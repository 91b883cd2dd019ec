#include "cli/CliOutput.h"

#include "cli/TerminalText.h"
#include "data/StoryRules.h"

#include <QDateTime>
#include <QTimeZone>

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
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
    const QDateTime moment =
        QDateTime::fromSecsSinceEpoch(qint64(whole) + bearEpoch, QTimeZone::utc());
    return moment.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
           (fraction.isEmpty() ? QString() : u'.' + fraction) + u'Z';
}

QByteArray storiesAsJson(const QList<StoryNote> &stories) {
    OrderedJson array = OrderedJson::array();
    for (const StoryNote &story : stories) {
        OrderedJson object = OrderedJson::object();
        object["id"] = utf8(story.id);
        object["title"] = utf8(story.title);
        object["status"] = utf8(rawValue(story.status));
        object["beat"] = story.beat ? OrderedJson(utf8(*story.beat)) : OrderedJson(nullptr);
        object["modified"] = story.modifiedDateTime().isValid()
                                 ? OrderedJson(utf8(isoTimestamp(story.modified)))
                                 : OrderedJson(nullptr);
        array.push_back(std::move(object));
    }
    return dumped(array);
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
