#pragma once

#include <QDateTime>
#include <QString>

struct sqlite3;

namespace demo {

// Writes notes into a Bear-shaped SQLite library of our own (the sample library), creating
// Bear's note table when the file is new. Never used on Bear's own database.
class BearNotesTable {
public:
    struct Note {
        QString title;
        QString text;
        QDateTime modified;
        bool trashed = false;
        bool archived = false;
    };

    explicit BearNotesTable(const QString &path);
    ~BearNotesTable();
    BearNotesTable(const BearNotesTable &) = delete;
    BearNotesTable &operator=(const BearNotesTable &) = delete;

    bool isOpen() const { return m_db != nullptr; }

    // Groups the writes that follow into one transaction until commit().
    bool begin();
    bool commit();

    // Returns the new note's identifier, or an empty text on failure.
    QString insertNote(const Note &note);
    // Replaces a note's whole text, its title (from the text's first line) and its modification
    // date. Returns false when no live note has that identifier.
    bool replaceText(const QString &id, const QString &text, const QDateTime &modified);

    // The title Bear gives a note: its first line without heading marks.
    static QString titleFromText(const QString &text);
    // Seconds since 2001-01-01 00:00:00 UTC, the way Bear stores dates.
    static double bearSeconds(const QDateTime &time);

private:
    sqlite3 *m_db = nullptr;
};

} // namespace demo
