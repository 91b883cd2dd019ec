#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

struct sqlite3;

namespace demo {

// One row of Bear's ZSFNOTE table. Absent optionals are stored as NULL; the columns Ledeboard
// never reads get the values Bear gives an ordinary synced note.
struct BearNoteRow {
    std::optional<QString> id = std::nullopt;    // ZUNIQUEIDENTIFIER
    std::optional<QString> title = std::nullopt; // ZTITLE
    // ZTEXT; its first 120 characters are also the subtitle.
    std::optional<QString> text = std::nullopt;
    // ZMODIFICATIONDATE and ZORDERDATE, in seconds since 2001-01-01 UTC.
    std::optional<double> modified = std::nullopt;
    // ZCREATIONDATE; the modification date when absent.
    std::optional<double> created = std::nullopt;
    int trashed = 0;  // ZTRASHED
    int archived = 0; // ZARCHIVED
    int pinned = 0;   // ZPINNED
};

// The one writer of Bear-shaped SQLite libraries of our own: the sample library, the test
// fixtures, the screenshots' library and the benchmarks' libraries. It creates Bear's tables
// (the whole ZSFNOTE, not only the columns Ledeboard reads) and writes rows as Bear does. Never
// used on Bear's own database.
class BearNotesTable {
public:
    enum class Journal {
        rollback,
        // WAL mode, checkpointed only by checkpoint() and close(): neither automatically nor
        // when the writer is destroyed, so the newest rows stay in the -wal file as Bear leaves
        // them.
        wal,
    };

    // Opens the library at `path` to change it, creating it with Bear's tables when there is
    // none.
    explicit BearNotesTable(const QString &path);
    // Creates a fresh library at `path`, replacing any file there (and its -wal, -shm and
    // -journal companions). The folder must exist.
    BearNotesTable(const QString &path, Journal journal);
    ~BearNotesTable();
    BearNotesTable(const BearNotesTable &) = delete;
    BearNotesTable &operator=(const BearNotesTable &) = delete;

    bool isOpen() const { return m_db != nullptr; }
    QString path() const { return m_path; }

    // Groups the writes that follow into one transaction until commit().
    bool begin();
    bool commit();

    // Inserts a row; returns its Z_PK, or -1 on failure.
    qint64 insertNote(const BearNoteRow &row);
    // Bear's edit of a live (not trashed) note: replaces its text, bumps its modification date
    // and, when given, sets its title. False when no live note has that identifier.
    bool replaceText(const QString &id, const QString &text, double modified,
                     const std::optional<QString> &title = std::nullopt);

    // Writes the -wal file back into the main file and empties it (no-op in rollback mode).
    bool checkpoint();
    // Checkpoints and closes the connection (the last one to the library removes the -wal
    // file); the object then writes nothing more.
    void close();

    // A new note identifier as Bear makes them: an upper-case UUID.
    static QString newNoteId();
    // Seconds since 2001-01-01 00:00:00 UTC, the way Bear stores dates.
    static double bearSeconds(const QDateTime &time);

protected:
    sqlite3 *connection() const { return m_db; }

private:
    bool execute(const char *sql);
    void closeConnection();

    QString m_path;
    sqlite3 *m_db = nullptr;
};

} // namespace demo
