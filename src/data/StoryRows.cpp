/*
 * Turns one SQLite result row into a story, or into none when its text carries no status. The raw
 * bytes are examined first, and the text is decoded only if they leave the question open or the
 * title has to be derived from it.
 */
#include "data/StoryRows.h"

#include "data/StoryBytes.h"
#include "data/StoryRules.h"

#include <QStringDecoder>

#include <sqlite3.h>

namespace {

QString columnText(sqlite3_stmt *statement, int column) {
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    if (!bytes)
        return {};
    return QString::fromUtf8(bytes, sqlite3_column_bytes(statement, column));
}

// The view points into SQLite's own memory and holds only until the statement moves on or is
// reset.
QByteArrayView columnBytes(sqlite3_stmt *statement, int column) {
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    return {bytes, bytes ? sqlite3_column_bytes(statement, column) : 0};
}

// Decodes UTF-8 as QString::fromUtf8 does into `text`, whose memory is reused from row to row.
void decodeInto(QString &text, QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // UTF-8 never decodes to more UTF-16 units than it has bytes, so this is room enough; the
    // three bytes of "aé" end up as two units.
    text.resize(bytes.size());
    const QChar *end = decoder.appendToBuffer(text.data(), bytes);
    text.resize(end - text.constData());
}

} // namespace

// `first` is the column of the id; title, text and date must follow it directly.
std::optional<StoryNote> StoryRows::story(sqlite3_stmt *statement, int first) {
    const QByteArrayView bytes = columnBytes(statement, first + 2);
    StoryFromBytes fromBytes = storyFromBytes(bytes);
    bool isDecoded = false;
    if (fromBytes.decided == StoryFromBytes::Decided::noStory)
        return std::nullopt;
    if (fromBytes.decided == StoryFromBytes::Decided::undecided) {
        decodeInto(m_decoded, bytes);
        isDecoded = true;
        const std::optional<Status> status = detectStatus(m_decoded);
        if (!status)
            return std::nullopt;
        fromBytes.status = *status;
        fromBytes.beat = parseBeat(m_decoded);
    }
    StoryNote note;
    note.id = columnText(statement, first);
    const QString bearTitle = columnText(statement, first + 1);
    std::optional<QString> title = ownTitle(bearTitle);
    if (!title) {
        // Without this, m_decoded could still hold the text of an earlier row.
        if (!isDecoded)
            decodeInto(m_decoded, bytes);
        title = deriveTitle(bearTitle, m_decoded);
    }
    note.title = *std::move(title);
    if (m_keepTexts)
        note.text = m_texts.copy(bytes);
    note.modified = sqlite3_column_double(statement, first + 3);
    note.status = fromBytes.status;
    // Taking the beat from the set lets stories with equal beats share one string.
    if (fromBytes.beat)
        note.beat = *m_beats.insert(*fromBytes.beat);
    return note;
}
