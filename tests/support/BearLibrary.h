#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

struct sqlite3;

namespace testsupport {

// One row of Bear's ZSFNOTE table. Absent optionals are stored as NULL.
struct BearNoteRow {
    std::optional<QString> id;      // ZUNIQUEIDENTIFIER
    std::optional<QString> title;   // ZTITLE
    std::optional<QString> text;    // ZTEXT
    std::optional<double> modified; // ZMODIFICATIONDATE, seconds since 2001-01-01 UTC
    int trashed = 0;                // ZTRASHED
    int archived = 0;               // ZARCHIVED
    int pinned = 0;                 // ZPINNED
};

// A live note with the usual columns filled in.
BearNoteRow note(const QString &id, const QString &title, const QString &text, double modified);

// A Bear-shaped SQLite library: the ZSFNOTE table with Bear's own columns (not only the ones
// Ledeboard reads) and a few of Bear's other tables. The object keeps its writer connection
// open until close() or destruction, so a WAL-mode library keeps its newest rows in the -wal
// file (automatic checkpoints are off) for as long as the object lives.
class BearLibrary {
public:
    enum class Journal { rollback, wal };

    // Bear's database path under the sandbox HOME (what BearDatabase reads by default).
    static QString defaultPath();

    // Creates a fresh library at `path`, replacing any file there (and its -wal/-shm).
    explicit BearLibrary(const QString &path = defaultPath(), Journal journal = Journal::rollback);
    ~BearLibrary();
    BearLibrary(const BearLibrary &) = delete;
    BearLibrary &operator=(const BearLibrary &) = delete;

    bool isValid() const { return m_db != nullptr; }
    QString path() const { return m_path; }

    // Inserts a row; returns its Z_PK, or -1 on failure.
    qint64 addNote(const BearNoteRow &row);
    // Bear's own edit: replaces the note's text and bumps its modification date. False when no
    // note has that identifier.
    bool replaceText(const QString &id, const QString &text, double modified);
    // Stores `bytes` as the note's text as they are, well-formed UTF-8 or not. False when no
    // note has that identifier.
    bool setTextBytes(const QString &id, const QByteArray &bytes);
    std::optional<QString> textOf(const QString &id) const;
    int rowCount() const;
    // Runs one statement of SQL on the writer connection.
    bool execute(const QString &sql);

    // Writes everything back to the main file (for WAL: checkpoint) and closes the connection.
    void close();
    // Closes the library, then overwrites the page header of its last page with garbage so that
    // a full scan fails with SQLITE_CORRUPT after the rows of the earlier pages.
    bool corruptLastPage();

private:
    QString m_path;
    sqlite3 *m_db = nullptr;
};

} // namespace testsupport
