/*
 * Reads Bear's notes without opening the live database through SQLite. Each query goes through a
 * CopyReader, which copies the database and its companion files into a private temporary folder,
 * opens the copy read-only, prepares one statement and deletes the folder when it goes out of
 * scope. The source path comes from an explicit override, then the environment, then Bear's usual
 * place. Story loading tests the raw bytes of a text before decoding it, and the single-text
 * lookups share one helper.
 */
#include "data/BearDatabase.h"

#include "data/StoryRules.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

#include <sqlite3.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace BearDatabase {
namespace {

// loadNotes reads these columns by position (0 id, 1 title, 2 text, 3 date), so a change of order
// here must be made there too. The rows come in no promised order.
constexpr const char *storiesSql =
    "SELECT ZUNIQUEIDENTIFIER, ZTITLE, ZTEXT, ZMODIFICATIONDATE\nFROM ZSFNOTE\nWHERE ZTRASHED = 0 "
    "AND ZARCHIVED = 0 AND ZUNIQUEIDENTIFIER IS NOT NULL;";
// Unlike the other two queries this one does not look at ZTRASHED, so a trashed note is still
// found by its id.
constexpr const char *textByIdSql =
    "SELECT ZTEXT FROM ZSFNOTE WHERE ZUNIQUEIDENTIFIER = ? LIMIT 1;";
// Several notes may share the title; the one modified last wins. Archived notes count as well.
constexpr const char *templateSql = "SELECT ZTEXT FROM ZSFNOTE\nWHERE ZTRASHED = 0 AND ZTITLE = "
                                    "?\nORDER BY ZMODIFICATIONDATE DESC LIMIT 1;";

// Both the creation and the removal of copies use this prefix: a folder named otherwise would be
// left in place by removeTemporaryCopy.
const QString copyFolderPrefix = QStringLiteral("ledeboard-");

std::optional<QString> &overriddenPath() {
    static std::optional<QString> path;
    return path;
}

// A file descriptor closed when it goes out of scope.
struct FileDescriptor {
    int fd;
    explicit FileDescriptor(int value) : fd(value) {}
    ~FileDescriptor() {
        if (fd >= 0)
            ::close(fd);
    }
    // A copied object would close the same descriptor a second time, perhaps after the number had
    // been given to another file.
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
};

// Opens a regular file for reading without ever blocking (a FIFO in its place would).
int openRegularFileForReading(const QString &path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // The type is checked on the open descriptor, not on the path, so the file examined is the
    // very one that is read.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool copyContents(int from, int to) {
    // On filesystems that can share blocks between files this clones the whole file without
    // copying data; elsewhere it fails and the loops below do the work.
    if (::ioctl(to, FICLONE, from) == 0)
        return true;
    for (;;) {
        // Null offsets make the kernel use and advance both file positions, which lets the
        // fallback go on from the same place. One call copies at most 1 GiB, so a 2.5 GiB file
        // takes at least three calls before the one that returns 0 at the end.
        const ssize_t copied = ::copy_file_range(from, nullptr, to, nullptr, 1 << 30, 0);
        if (copied == 0)
            return true;
        if (copied > 0)
            continue;
        if (errno == EINTR)
            continue;
        break;
    }
    // Filesystems without copy_file_range: plain reads and writes from where it stopped.
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write may take fewer bytes than offered: with 65536 read and 40000 written, the next
        // round writes the remaining 25536 from offset 40000.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(to, buffer + done, size_t(got - done));
            if (put < 0 && errno != EINTR)
                return false;
            if (put > 0)
                done += put;
        }
    }
}

// Copies a regular file to a new file that only the user can read; fails if the target exists.
bool copyPrivately(const QString &source, const QString &target) {
    // Opened before the target is created, so an unreadable source leaves no empty file behind.
    const FileDescriptor from(openRegularFileForReading(source));
    if (from.fd < 0)
        return false;
    const QByteArray targetName = QFile::encodeName(target);
    const FileDescriptor to(
        ::open(targetName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (to.fd < 0)
        return false;
    // A partial copy is deleted, so a target that exists afterwards is a whole one;
    // makeTemporaryCopy relies on this when it looks for the main file.
    if (!copyContents(from.fd, to.fd)) {
        ::unlink(targetName.constData());
        return false;
    }
    return true;
}

QString columnText(sqlite3_stmt *statement, int column) {
    // The text must be asked for before its length: this call converts the value to UTF-8 if
    // needed, and the byte count then refers to that form. SQL NULL gives a null QString.
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    if (!bytes)
        return {};
    return QString::fromUtf8(bytes, sqlite3_column_bytes(statement, column));
}

// Whether the column's UTF-8 text holds "#stories/", which every status tag starts with. A note
// without it is no story, so it need not be decoded: UTF-8 decoding gives an ASCII character
// only for that same byte.
bool mayHoldStatusTag(sqlite3_stmt *statement, int column) {
    static constexpr char tagStart[] = "#stories/";
    const auto *bytes = sqlite3_column_text(statement, column);
    if (!bytes)
        return false;
    const auto size = size_t(sqlite3_column_bytes(statement, column));
    // The size leaves out the terminating zero of the literal: 10 bytes minus 1 are the 9 that
    // must match.
    return ::memmem(bytes, size, tagStart, sizeof tagStart - 1) != nullptr;
}

// One read of a private copy: the copy, its connection and one statement, released in the
// order statement, connection, copy whatever happens.
class CopyReader {
public:
    CopyReader() {
        m_copy = makeTemporaryCopy();
        if (!m_copy)
            return;
        if (sqlite3_open_v2(m_copy->toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) !=
            SQLITE_OK) {
            // SQLite usually hands out a connection even when opening fails, and it has to be
            // closed all the same. The null left here makes prepare return null.
            sqlite3_close(m_db);
            m_db = nullptr;
        }
    }
    ~CopyReader() {
        // Both SQLite calls accept null, so a reader that failed halfway is released the same way.
        // A connection with an unfinalized statement would refuse to close.
        sqlite3_finalize(m_statement);
        sqlite3_close(m_db);
        if (m_copy)
            removeTemporaryCopy(*m_copy);
    }
    CopyReader(const CopyReader &) = delete;
    CopyReader &operator=(const CopyReader &) = delete;

    // The prepared statement, or null when the copy, the connection or the statement failed.
    sqlite3_stmt *prepare(const char *sql) {
        if (m_db && sqlite3_prepare_v2(m_db, sql, -1, &m_statement, nullptr) != SQLITE_OK)
            m_statement = nullptr;
        return m_statement;
    }

private:
    std::optional<QString> m_copy;
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_statement = nullptr;
};

// Gives none alike for a failed copy, a failed statement, no matching row and a NULL text; an
// empty text is a value.
std::optional<QString> fetchText(const char *sql, const QString &parameter) {
    CopyReader reader;
    sqlite3_stmt *statement = reader.prepare(sql);
    if (!statement)
        return std::nullopt;
    // Parameters count from 1, columns from 0. SQLITE_TRANSIENT makes SQLite copy the bytes, since
    // the temporary QByteArray is gone after this statement.
    sqlite3_bind_text(statement, 1, parameter.toUtf8().constData(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(statement) != SQLITE_ROW || !sqlite3_column_text(statement, 0))
        return std::nullopt;
    return columnText(statement, 0);
}

} // namespace

std::optional<QString> chosenDatabasePath() {
    static const QString fromEnvironment = qEnvironmentVariable(databaseVariable);
    if (overriddenPath())
        return overriddenPath();
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return std::nullopt;
}

QString databasePath() {
    static const QString bearPath =
        QDir::homePath() + QStringLiteral("/Library/Group Containers/9K33E3U3T4.net.shinyfrog.bear/"
                                          "Application Data/database.sqlite");
    return chosenDatabasePath().value_or(bearPath);
}

void setDatabasePath(const QString &path) {
    overriddenPath() = path;
}

Access checkAccess() {
    const QString path = databasePath();
    if (!QFileInfo::exists(path))
        return Access::notInstalled;
    // Really opens the file instead of asking for its permissions. Something that exists but is no
    // regular file, such as a folder, also counts as denied.
    const FileDescriptor file(openRegularFileForReading(path));
    return file.fd < 0 ? Access::accessDenied : Access::available;
}

// The caller owns the folder of the returned file and must hand the path to removeTemporaryCopy.
// Each call makes a folder of its own, so overlapping reads do not share one.
std::optional<QString> makeTemporaryCopy() {
    const QString source = databasePath();
    if (!QFileInfo::exists(source))
        return std::nullopt;
    const QString tempDir = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    const QString folder = tempDir + QLatin1Char('/') + copyFolderPrefix +
                           QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // The parents get default attributes; the folder itself is private from its creation on.
    if (!QDir().mkpath(tempDir) || ::mkdir(QFile::encodeName(folder).constData(), 0700) != 0)
        return std::nullopt;
    const QString mainFile = folder + QStringLiteral("/database.sqlite");
    // Recent commits may still be in the write-ahead log. SQLite finds it by the main file's name
    // plus the suffix, so the copies keep that naming.
    for (const char *suffix : {"", "-wal", "-shm"}) {
        const QString from = source + QLatin1String(suffix);
        if (QFileInfo::exists(from))
            copyPrivately(from, mainFile + QLatin1String(suffix));
    }
    if (!QFileInfo::exists(mainFile)) {
        QDir(folder).removeRecursively();
        return std::nullopt;
    }
    return mainFile;
}

void removeTemporaryCopy(const QString &copiedMainFile) {
    // Takes the path of the main file but deletes the whole folder around it, companion files
    // included.
    QDir folder = QFileInfo(copiedMainFile).absoluteDir();
    // Only ever a folder this reader made.
    if (folder.dirName().startsWith(copyFolderPrefix))
        folder.removeRecursively();
}

// A database that could not be read and one without stories both give an empty list.
QList<StoryNote> loadNotes() {
    QList<StoryNote> notes;
    CopyReader reader;
    sqlite3_stmt *statement = reader.prepare(storiesSql);
    if (!statement)
        return notes;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        if (!mayHoldStatusTag(statement, 2))
            continue;
        const QString text = columnText(statement, 2);
        // The byte test only rules notes out; whether a text really carries a status is decided
        // here.
        const std::optional<Status> status = detectStatus(text);
        if (!status)
            continue;
        StoryNote note;
        note.id = columnText(statement, 0);
        note.title = deriveTitle(columnText(statement, 1), text);
        note.text = text;
        note.modified = sqlite3_column_double(statement, 3);
        note.status = *status;
        note.beat = parseBeat(text);
        notes.append(std::move(note));
    }
    return notes;
}

std::optional<QString> fetchNoteText(const QString &noteId) {
    return fetchText(textByIdSql, noteId);
}

std::optional<QString> fetchTemplateText() {
    return fetchText(templateSql, QStringLiteral("Story Slug"));
}

} // namespace BearDatabase
