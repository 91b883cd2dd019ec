#pragma once

#include "story/StoryNote.h"

#include <QSet>
#include <QString>

#include <optional>

struct sqlite3_stmt;

// Makes stories of the rows of Bear's notes table, as every read of the stories does: the status
// and beat from the text's bytes where they decide, the text kept as its bytes in a few large
// blocks, the few beats shared by their stories. One maker serves the rows of one read.
class StoryRows {
public:
    explicit StoryRows(bool keepTexts) : m_keepTexts(keepTexts) {}

    // The story of the statement's current row, whose columns from `first` on are the note's
    // identifier, Bear's title, its text and its modification date; none when the note is no
    // story. The identifier and title are decoded only for stories.
    std::optional<StoryNote> story(sqlite3_stmt *statement, int first = 0);

private:
    bool m_keepTexts;
    // The rules read a story's text decoded only when its bytes cannot answer them; one buffer
    // serves every row, and the story keeps the stored bytes.
    QString m_decoded;
    NoteTextBlocks m_texts;
    QSet<QString> m_beats;
};
