/*
 * Reads a story's status, beat and title out of a note's title and text. The status and the beat
 * are searched for in the whole text, while deriveTitle prefers the note's own title and otherwise
 * goes through the text line by line. A beat is kept as written; beatLabel turns one such as
 * "uk-politics" into "UK-Politics".
 */
#include "story/StoryRules.h"

#include "story/UnicodeText.h"

#include <algorithm>

namespace {

using namespace unicodetext;

const QString beatTagPrefix = QStringLiteral("#beats/");

// Each piece between spaces must start with "#": "#a #b" passes, while "# Heading" fails on its
// second piece. A blank line has no pieces and is no tag line.
bool isTagLine(QStringView line) {
    const QList<QStringView> pieces = split(line, QLatin1Char(' '), Qt::SkipEmptyParts);
    return !pieces.isEmpty() && std::all_of(pieces.begin(), pieces.end(), [](QStringView piece) {
        return startsWith(piece, u"#");
    });
}

} // namespace

std::optional<Status> detectStatus(const QString &text) {
    // The order decides when several tags occur: a text tagged both in-progress and completed is
    // completed.
    for (Status status : {Status::completed, Status::notStarted, Status::inProgress}) {
        if (contains(text, tag(status)))
            return status;
    }
    return std::nullopt;
}

std::optional<QString> parseBeat(const QString &text) {
    const qsizetype found = indexOf(text, beatTagPrefix);
    if (found < 0)
        return std::nullopt;
    const qsizetype start = found + beatTagPrefix.size();
    CharacterBoundaries characters(text);
    qsizetype end = start;
    // Going by whole characters, a "#" that carries a combining mark does not end the beat, since
    // it differs from a bare "#".
    while (end < text.size()) {
        const qsizetype next = characters.nextEnd(end);
        const QStringView character = QStringView(text).sliced(end, next - end);
        if (character == u"#" || consistsOf(character, isWhiteSpace))
            break;
        end = next;
    }
    const QStringView beat = trimmedSpaces(QStringView(text).sliced(start, end - start));
    // In "#beats/ x" the space ends the beat at once, so there is none, and later beat tags are
    // not tried.
    if (beat.isEmpty())
        return std::nullopt;
    return beat.toString();
}

bool isMetadataLine(QStringView line) {
    if (startsWith(line, u"**"))
        return true;
    return isTagLine(line);
}

std::optional<QString> ownTitle(const QString &bearTitle) {
    const QStringView title = trimmedWhiteSpace(bearTitle);
    if (!title.isEmpty() && !isMetadataLine(title))
        return title.toString();
    return std::nullopt;
}

QString deriveTitle(const QString &bearTitle, const QString &text) {
    if (std::optional<QString> title = ownTitle(bearTitle))
        return *std::move(title);
    for (const Line &textLine : lines(text)) {
        const QStringView line = trimmedSpaces(textLine.content);
        if (line.isEmpty() || startsWith(line, u"**") || isTagLine(line))
            continue;
        // A line such as "# #tag word" gets past isTagLine because of its last piece, but what
        // follows the heading mark starts with "#", so the search moves on to the next line.
        const QStringView rest = trimmedSpaces(line.sliced(leadingHeadingMarks(line).size()));
        if (!rest.isEmpty() && !startsWith(rest, u"#"))
            return rest.toString();
    }
    return QStringLiteral("Untitled");
}

QString beatLabel(const QString &beat) {
    QStringList pieces;
    for (QStringView piece : split(beat, QLatin1Char('-'), Qt::SkipEmptyParts)) {
        if (piece == u"uk" || piece == u"us") {
            pieces.append(piece.toString().toUpper());
        } else {
            // The whole first character is upper-cased, so that a letter and its combining marks
            // stay together.
            const qsizetype first = nextCharacterEnd(piece, 0);
            pieces.append(toUpper(piece.first(first).toString()) + piece.sliced(first).toString());
        }
    }
    return pieces.join(QLatin1Char('-'));
}

const QStringList &defaultBeats() {
    static const QStringList beats{QStringLiteral("defense"),       QStringLiteral("europe"),
                                   QStringLiteral("uk-politics"),   QStringLiteral("uk-religion"),
                                   QStringLiteral("uk-us"),         QStringLiteral("uk-life"),
                                   QStringLiteral("uk-royals"),     QStringLiteral("israel"),
                                   QStringLiteral("ukraine"),       QStringLiteral("uk-media"),
                                   QStringLiteral("uk-immigration")};
    return beats;
}
