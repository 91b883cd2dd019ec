/*
 * Turns the current row of an SQLite statement into a story in stages, cheapest first: the raw
 * bytes of the text are judged, the text is decoded only where they leave the status or the title
 * open, and a row that is no story ends before its identifier and title are read.
 */
#include "reader/StoryRows.h"

#include "story/StoryBytes.h"
#include "story/StoryRules.h"
#include "story/Utf8Decoding.h"

#include <sqlite3.h>

namespace {

QString columnText(sqlite3_stmt *statement, int column) {
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    if (!bytes)
        return {};
    return decodeUtf8(QByteArrayView(bytes, sqlite3_column_bytes(statement, column)));
}

QByteArrayView columnBytes(sqlite3_stmt *statement, int column) {
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    // The bytes stay SQLite's, so the view holds only until the statement steps on; a NULL column
    // gives an empty view.
    return {bytes, bytes ? sqlite3_column_bytes(statement, column) : 0};
}

} // namespace

std::optional<StoryNote> StoryRows::story(sqlite3_stmt *statement, int first) {
    const QByteArrayView bytes = columnBytes(statement, first + 2);
    StoryFromBytes fromBytes = storyFromBytes(bytes);
    bool isDecoded = false;
    if (fromBytes.decided == StoryFromBytes::Decided::noStory)
        return std::nullopt;
    if (fromBytes.decided == StoryFromBytes::Decided::undecided) {
        decodeUtf8Into(m_decoded, bytes);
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
        // Without this the buffer could still hold the text of an earlier row.
        if (!isDecoded)
            decodeUtf8Into(m_decoded, bytes);
        title = deriveTitle(bearTitle, m_decoded);
    }
    note.title = *std::move(title);
    if (m_keepTexts)
        note.text = m_texts.copy(bytes);
    note.modified = sqlite3_column_double(statement, first + 3);
    note.status = fromBytes.status;
    // Inserting a beat already in the set gives back the stored string, so equal beats share one
    // buffer.
    if (fromBytes.beat)
        note.beat = *m_beats.insert(*fromBytes.beat);
    return note;
}
