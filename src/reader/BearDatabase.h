#pragma once

#include "reader/CopyFolder.h"
#include "reader/ReadFailure.h"
#include "story/StoryNote.h"

#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

struct sqlite3;

// The only place where Bear's data is read: every read works on a fresh private copy of Bear's
// SQLite database, which is removed again before the call returns. Failures are values.
namespace BearDatabase {
Q_NAMESPACE

enum class Access : std::uint8_t { available, notInstalled, accessDenied };
Q_ENUM_NS(Access)

// The environment variable that points Ledeboard at a Bear database kept elsewhere.
inline constexpr char databaseVariable[] = "LEDEBOARD_BEAR_DATABASE";

// Where the path of the library in use comes from, first to last in precedence.
// `sample`: the sample library of --demo.
enum class PathSource : std::uint8_t { option, sample, environment, setting, bear };
Q_ENUM_NS(PathSource)

struct DatabaseLocation {
    QString path;
    PathSource source = PathSource::bear;
};

// The path set with setDatabasePath, else the one in LEDEBOARD_BEAR_DATABASE (when not empty),
// else the one chosen in the settings (setSettingDatabasePath), else Bear's own.
// The variable and the home directory are read on first use and kept for the life of the
// process.
DatabaseLocation databaseLocation();
QString databasePath();
// Bear's own: home directory + "/Library/Group Containers/9K33E3U3T4.net.shinyfrog.bear/
// Application Data/database.sqlite".
QString bearDatabasePath();
// Points every later read at another library (--database, the sample library, test fixtures).
void setDatabasePath(const QString &path, PathSource source = PathSource::option);
// Forgets the path set with setDatabasePath: the environment, the settings or Bear's own lead.
void clearDatabasePath();
// The library chosen in the settings; none for Bear's own.
void setSettingDatabasePath(const std::optional<QString> &path);

// How far one read may go, whatever the library holds.
struct ReadLimits {
    // The time from the start of a read, its copy included, after which its query is stopped;
    // milliseconds::max() for none. A process starts with the one LEDEBOARD_READ_LIMIT names.
    std::chrono::milliseconds readBudget{10'000};
    // The longest text or blob value read.
    int maxValueBytes = 64 << 20;
    // How often the files are copied again when Bear wrote to them during the copy.
    int copyAttempts = 5;
};
ReadLimits readLimits();
void setReadLimits(const ReadLimits &limits);

Access checkAccess();
// Whether a read keeps each story's text (searching reads it) or leaves it empty (listing,
// which only shows the other fields, then copies no text at all).
enum class NoteTexts : std::uint8_t { kept, skipped };
// The stories, in row order; a failure when the database cannot be copied or read whole.
ReadResult<QList<StoryNote>> loadNotes(NoteTexts texts = NoteTexts::kept);
// The note's text, or none when the note is missing, its text cannot be read from a consistent
// copy or the stored bytes are not well-formed UTF-8 (a text decoded from them would not write
// the same bytes back).
std::optional<QString> fetchNoteText(const QString &noteId);
// The same text, or why the database could not be read: none then means that the note is
// missing or its text not well-formed UTF-8.
ReadResult<std::optional<QString>> readNoteText(const QString &noteId);
std::optional<QString> fetchTemplateText();

// One read's private copy: the held folder and the copied main file in it. Moving the value
// keeps the copy; the folder goes with the last owner.
struct TemporaryCopy {
    CopyFolder folder;
    QString mainFile;
    // Whether the copy holds a rollback journal with pages in it, which a read rolls back into
    // the copy.
    bool holdsJournal = false;
};
// Copies the database with its "-wal", "-shm" and "-journal" files as they were at one moment:
// a file that exists but cannot be copied whole fails the copy, and the files are copied again
// when Bear wrote to any of them meanwhile, or while a writer holds the database mid-transaction
// with no journal to undo what it wrote.
ReadResult<TemporaryCopy> makeTemporaryCopy();
// Called after each copying of the files, before they are compared with Bear's files again:
// tests stand in for Bear writing mid-copy with it, and count copies. None by default.
void setCopyObserver(std::function<void()> observer);
// Called with each read's connection once it is open, before its first query: tests give it
// SQL functions and collations of their own with it. None by default.
void setConnectionObserver(std::function<void(sqlite3 *)> observer);

// A read-only connection to one read's private copy, set up as for every read here (within the
// read limits, Bear's notes checked to be a plain table), for readers kept in files of their own.
class CopyConnection {
public:
    virtual sqlite3 *connection() const = 0;
    // What a result code other than a row or the end of the rows means.
    virtual ReadFailure failureOf(int result) const = 0;

protected:
    ~CopyConnection() = default;
};
// Copies the database and runs `read` on the copy's connection; the copy goes when it returns.
// The failure of the copy or the connection, else what `read` gives.
std::optional<ReadFailure>
readCopy(const std::function<std::optional<ReadFailure>(const CopyConnection &)> &read);

// Removes the copies in the temporary folder that killed processes left behind.
int sweepLeftoverCopies();

} // namespace BearDatabase
