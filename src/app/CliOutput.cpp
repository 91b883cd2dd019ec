/*
 * Turns lists of stories and beats into UTF-8 bytes, either as lines of text or as indented JSON.
 * The text forms pass beat labels, beats and titles through terminalSafe one by one, while the
 * JSON forms collect raw values and leave the escaping of controls to dumped, which handles the
 * whole document at once.
 */
#include "app/CliOutput.h"

#include "app/TerminalText.h"
#include "data/StoryRules.h"

#include <QTextBoundaryFinder>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace cli {
namespace {

using OrderedJson = nlohmann::ordered_json;

// The number of user-perceived characters, so that columns line up for accented beat names.
qsizetype characterCount(const QString &text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // The finder starts at 0 and returns -1 past the end, so empty text counts as 0.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString padded(const QString &text, qsizetype width) {
    // Text already wider than the column gets no padding and is not cut; "Act" at width 5 gets two
    // spaces.
    return text + QString(std::max<qsizetype>(0, width - characterCount(text)), u' ');
}

std::string utf8(const QString &text) {
    return text.toStdString();
}

QByteArray dumped(const OrderedJson &json) {
    // With the replace handler, invalid UTF-8 becomes U+FFFD; the default handler would throw.
    const std::string text = json.dump(2, ' ', false, OrderedJson::error_handler_t::replace) + '\n';
    return withControlsEscaped(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

} // namespace

QByteArray storiesAsText(const QList<StoryNote> &stories) {
    QStringList beats;
    qsizetype statusWidth = 0;
    qsizetype beatWidth = 0;
    // The first pass only measures: every width must be known before the first row is written.
    // Beats are measured after terminalSafe, as they will be printed, and keep the index of their
    // story.
    for (const StoryNote &story : stories) {
        beats.append(story.beat ? terminalSafe(beatLabel(*story.beat)) : QStringLiteral("-"));
        statusWidth = std::max(statusWidth, characterCount(label(story.status)));
        beatWidth = std::max(beatWidth, characterCount(beats.constLast()));
    }
    QString text;
    for (qsizetype i = 0; i < stories.size(); ++i) {
        const StoryNote &story = stories.at(i);
        const QString date =
            story.modifiedDateTime().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        text += padded(label(story.status), statusWidth) + QStringLiteral("  ") + date +
                QStringLiteral("  ") + padded(beats.at(i), beatWidth) + QStringLiteral("  ") +
                terminalSafe(story.title) + u'\n';
    }
    return text.toUtf8();
}

QByteArray storiesAsJson(const QList<StoryNote> &stories) {
    // Starting from an explicit array makes an empty list print as [] rather than null.
    OrderedJson array = OrderedJson::array();
    for (const StoryNote &story : stories) {
        OrderedJson object = OrderedJson::object();
        object["id"] = utf8(story.id);
        object["title"] = utf8(story.title);
        object["status"] = utf8(rawValue(story.status));
        // A story without a beat keeps the key, with null as its value.
        object["beat"] = story.beat ? OrderedJson(utf8(*story.beat)) : OrderedJson(nullptr);
        object["modified"] = story.modified;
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
