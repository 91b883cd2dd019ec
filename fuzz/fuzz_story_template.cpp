// The text of a new story, built from any template, slug and beat. The slug and the beat come
// from the capture panel or the command line, which take neither with a line break.

#include "FuzzText.h"

#include "bear/StoryTemplate.h"
#include "story/UnicodeText.h"

#include <QDateTime>
#include <QStringList>

#include <cstddef>
#include <cstdint>

using fuzztext::require;

namespace {

bool holdsLineBreak(const QString &text) {
    for (const char32_t c : text.toUcs4())
        if (unicodetext::isLineBreak(c))
            return true;
    return false;
}

bool isHeadingLike(QStringView line) {
    const QStringView probe = unicodetext::trimmedSpaces(line);
    return unicodetext::startsWith(probe, u"#") && !unicodetext::startsWith(probe, u"#stories") &&
           !unicodetext::startsWith(probe, u"#beats");
}

bool isFieldLine(QStringView line) {
    const QStringView probe = unicodetext::trimmedSpaces(line);
    return unicodetext::startsWith(probe, u"**Date:**") ||
           unicodetext::startsWith(probe, u"**Status:**") ||
           unicodetext::startsWith(probe, u"**Beat:**");
}

// A line of a text split at line feeds, and whether a carriage return before its line feed
// made the ending CR LF.
struct Line {
    QString text;
    bool crlf = false;
};

QList<Line> splitLines(const QString &text) {
    const QStringList parts = text.split(QLatin1Char('\n'));
    QList<Line> lines;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const bool crlf = i + 1 < parts.size() && parts.at(i).endsWith(QLatin1Char('\r'));
        lines.append({crlf ? parts.at(i).chopped(1) : parts.at(i), crlf});
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const QString templateText = fuzztext::nextText(input);
    const QString slug = fuzztext::nextText(input);
    const QString beat = fuzztext::nextText(input);
    const auto status = static_cast<Status>(input.ConsumeIntegralInRange<int>(0, 2));
    if (holdsLineBreak(slug) || holdsLineBreak(beat))
        return 0;
    const std::optional<QString> beatName = beat.isEmpty() ? std::nullopt : std::optional(beat);
    const QString built = BearService::buildStoryText(templateText, slug, status, beatName,
                                                      QDateTime::fromSecsSinceEpoch(1700000000));

    QString name = unicodetext::trimmedWhiteSpace(slug).toString();
    if (name.isEmpty())
        name = QStringLiteral("Story Slug");
    const QList<Line> before = splitLines(templateText);
    QList<Line> after = splitLines(built);

    // Exactly one heading: the template's first heading-like line, or one put in front whose
    // lines end as the template's first line does.
    qsizetype heading = -1;
    for (qsizetype i = 0; i < before.size() && heading < 0; ++i)
        if (isHeadingLike(before.at(i).text))
            heading = i;
    if (heading < 0) {
        const bool crlf = before.size() > 1 && before.at(0).crlf;
        require(after.size() == before.size() + 2);
        require(after.at(0).text == QStringLiteral("# ") + name && after.at(1).text.isEmpty());
        require(after.at(0).crlf == crlf && after.at(1).crlf == crlf);
        after = after.mid(2);
    } else {
        require(after.size() == before.size()); // no line feed lost or added
        const QStringView marks =
            unicodetext::leadingHeadingMarks(unicodetext::trimmedSpaces(before.at(heading).text));
        require(after.at(heading).text == marks.toString() + QLatin1Char(' ') + name);
    }
    // Every other line is kept as it was, apart from the date, status and beat lines; every line
    // keeps its own ending.
    for (qsizetype i = 0; i < before.size(); ++i) {
        require(after.at(i).crlf == before.at(i).crlf);
        if (i == heading)
            continue;
        if (isFieldLine(before.at(i).text))
            require(isFieldLine(after.at(i).text));
        else
            require(after.at(i).text == before.at(i).text);
    }
    return 0;
}
