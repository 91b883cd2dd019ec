#include "reader/BearDatabase.h"

#include "platform/RuntimeFolder.h"
#include "reader/FileCopy.h"
#include "reader/LibraryState.h"
#include "reader/QueryWatchdog.h"
#include "reader/ReadBudget.h"
#include "reader/StoryRows.h"
#include "story/StoryRules.h"
#include "story/Utf8Decoding.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace BearDatabase {
namespace {

constexpr const char *storiesSql =
    "SELECT ZUNIQUEIDENTIFIER, ZTITLE, ZTEXT, ZMODIFICATIONDATE\nFROM ZSFNOTE\nWHERE ZTRASHED = 0 "
    "AND ZARCHIVED = 0 AND ZUNIQUEIDENTIFIER IS NOT NULL;";
constexpr const char *textByIdSql =
    "SELECT ZTEXT FROM ZSFNOTE WHERE ZUNIQUEIDENTIFIER = ? LIMIT 1;";
constexpr const char *templateSql = "SELECT ZTEXT FROM ZSFNOTE\nWHERE ZTRASHED = 0 AND ZTITLE = "
                                    "?\nORDER BY ZMODIFICATIONDATE DESC LIMIT 1;";
// SQLite reads a mapped copy where it lies in the page cache instead of copying each page out
// of it. The mapped pages count in the process's resident memory while it reads: a read that
// keeps the texts maps only the copy's start, so that they stay few beside the texts.
constexpr const char *mapWholeSql = "PRAGMA mmap_size = 2147418112;";
constexpr const char *mapStartSql = "PRAGMA mmap_size = 33554432;";
constexpr const char *notesTableSql =
    "SELECT type, sql FROM sqlite_master WHERE name = ? COLLATE NOCASE;";
// Columns whose values SQLite computes on reading (or that a virtual table hides): Bear's notes
// table has none, and an expression in one could make any read run for ever.
constexpr const char *computedColumnsSql =
    "SELECT count(*) FROM pragma_table_xinfo(?) WHERE hidden <> 0;";
// A connection that may roll a hot journal back on the private copy writes nothing else.
constexpr const char *queryOnlySql = "PRAGMA query_only = 1;";

// How many steps of SQLite's machine run between two looks at the read's deadline.
constexpr int stepsBetweenDeadlineChecks = 100;

// SQLite's lock bytes in a database file (its unix VFS): a writer holds a write lock on the
// shared range while it writes the pages of a transaction into the file itself.
constexpr off_t sqlitePendingByte = 0x40000000;
constexpr off_t sqliteSharedFirst = sqlitePendingByte + 2;
constexpr off_t sqliteSharedSize = 510;
// The offset of the byte that says whether a database is in WAL mode (2) or not (1).
constexpr off_t sqliteWriteVersionOffset = 18;

// How long a copy waits for a writer in the middle of a transaction before it looks again; the
// wait doubles with each attempt.
constexpr std::chrono::milliseconds writerPause{25};

const QString writingCause = QStringLiteral("Bear was writing to its database; try again");

const QString copyName = QStringLiteral("database.sqlite");

// The paths another library was chosen by, read by the reading thread while the GUI thread may
// choose again.
struct OverriddenPath {
    QMutex mutex;
    std::optional<QString> path;
    PathSource source = PathSource::option;
    std::optional<QString> setting;
};

OverriddenPath &overriddenPath() {
    static OverriddenPath overridden;
    return overridden;
}

std::function<void()> &copyObserver() {
    static std::function<void()> observer;
    return observer;
}

std::function<void(sqlite3 *)> &connectionObserver() {
    static std::function<void(sqlite3 *)> observer;
    return observer;
}

ReadLimits &limits() {
    static ReadLimits current = [] {
        ReadLimits initial;
        initial.readBudget = readbudget::fromEnvironment().value_or(initial.readBudget);
        return initial;
    }();
    return current;
}

QString errorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QString megabytes(std::uint64_t bytes) {
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1);
}

// A file descriptor closed when it goes out of scope.
struct FileDescriptor {
    int fd;
    explicit FileDescriptor(int value) : fd(value) {}
    ~FileDescriptor() {
        if (fd >= 0)
            ::close(fd);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
};

// Opens a regular file for reading without ever blocking (a FIFO in its place would).
int openRegularFileForReading(const QString &path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return -1;
    }
    return fd;
}

// What copying one of the three files came to.
struct FileCopyResult {
    bool changed = false; // the file is not the one, or not as long, as when the copy began
    std::optional<ReadFailure> failure;
};

FileCopyResult copyFile(const QString &source, const FileState &expected, int folderFd,
                        const QString &folderPath, const QString &name) {
    if (expected.type != S_IFREG)
        return {false, ReadFailure{QStringLiteral("%1 is not a regular file").arg(name)}};
    const FileDescriptor from(openRegularFileForReading(source));
    if (from.fd < 0) {
        if (errno == ENOENT)
            return {true, {}};
        return {false,
                ReadFailure{QStringLiteral("%1 cannot be read (%2)").arg(name, errorText(errno))}};
    }
    struct stat info {};
    if (::fstat(from.fd, &info) != 0 || info.st_dev != expected.device ||
        info.st_ino != expected.inode || info.st_size != expected.size)
        return {true, {}};
    const QByteArray target = QFile::encodeName(name);
    const FileDescriptor to(::openat(folderFd, target.constData(),
                                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (to.fd < 0 || ::fchmod(to.fd, 0600) != 0) {
        return {false, ReadFailure{
                           QStringLiteral("%1 cannot be copied (%2)").arg(name, errorText(errno))}};
    }
    const filecopy::Outcome outcome = filecopy::copy(from.fd, to.fd, expected.size);
    if (outcome.method)
        return {};
    if (outcome.error == 0)
        return {true, {}};
    if (outcome.error == ENOSPC || outcome.error == EDQUOT)
        return {false, ReadFailure{QStringLiteral("no space left for the private copy in %1")
                                       .arg(QFileInfo(folderPath).absolutePath())}};
    return {false,
            ReadFailure{
                QStringLiteral("%1 cannot be copied (%2)").arg(name, errorText(outcome.error))}};
}

// Space the copies take at most: the data of each file, its holes not counted.
std::uint64_t spaceNeeded(const LibraryState &state, const QString &databasePath) {
    std::uint64_t needed = 0;
    for (size_t i = 0; i < state.files.size(); ++i) {
        if (!state.files[i].exists)
            continue;
        struct stat info {};
        const QString path = databasePath + QLatin1String(LibraryState::suffixes[i]);
        if (::stat(QFile::encodeName(path).constData(), &info) == 0)
            needed += std::min<std::uint64_t>(std::uint64_t(info.st_size),
                                              std::uint64_t(info.st_blocks) * 512);
    }
    return needed;
}

std::optional<ReadFailure> checkFreeSpace(const LibraryState &state, const QString &source,
                                          const CopyFolder &folder) {
    struct statvfs space {};
    if (::fstatvfs(folder.fd(), &space) != 0)
        return std::nullopt;
    const std::uint64_t available = std::uint64_t(space.f_bavail) * space.f_frsize;
    const std::uint64_t needed = spaceNeeded(state, source);
    if (needed <= available)
        return std::nullopt;
    return ReadFailure{
        QStringLiteral("not enough free space for a copy in %1 (%2 MB needed, %3 MB free)")
            .arg(QFileInfo(folder.path()).absolutePath(), megabytes(needed), megabytes(available))};
}

void removeCopiedFiles(const CopyFolder &folder) {
    for (const char *suffix : LibraryState::suffixes)
        ::unlinkat(folder.fd(), QFile::encodeName(copyName + QLatin1String(suffix)).constData(), 0);
}

// Whether another process holds SQLite's exclusive lock on the file at `path`: a writer that may
// have put pages of a transaction it has not committed into the file.
bool writerHoldsExclusiveLock(const QString &path) {
    const FileDescriptor file(openRegularFileForReading(path));
    if (file.fd < 0)
        return false;
    struct flock probe {};
    probe.l_type = F_RDLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = sqliteSharedFirst;
    probe.l_len = sqliteSharedSize;
    return ::fcntl(file.fd, F_GETLK, &probe) == 0 && probe.l_type == F_WRLCK;
}

// What is at the database's path, as far as this user can tell.
enum class Found {
    file,
    nothing,
    deniedOnTheWay, // a folder on the way may not be searched by this user
    linkLoop,       // symbolic links that lead back to themselves
    notAFile,       // a folder, FIFO, socket or device
};

Found whatIsAt(const QString &path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        switch (errno) {
        case ELOOP:
            return Found::linkLoop;
        case EACCES:
            return Found::deniedOnTheWay;
        default:
            return Found::nothing;
        }
    }
    return S_ISREG(info.st_mode) ? Found::file : Found::notAFile;
}

// Whether the copied file named `name` in the folder has any bytes.
bool copiedFileHoldsBytes(const CopyFolder &folder, const QString &name) {
    struct stat info {};
    return ::fstatat(folder.fd(), QFile::encodeName(name).constData(), &info,
                     AT_SYMLINK_NOFOLLOW) == 0 &&
           info.st_size > 0;
}

// Whether the copied database says it is in WAL mode, where a writer's uncommitted pages stay
// in the log and are never read.
bool copyIsInWalMode(const CopyFolder &folder) {
    const FileDescriptor file(
        ::openat(folder.fd(), QFile::encodeName(copyName).constData(), O_RDONLY | O_CLOEXEC));
    unsigned char version = 0;
    return file.fd >= 0 && ::pread(file.fd, &version, 1, sqliteWriteVersionOffset) == 1 &&
           version == 2;
}

int stopWhenPastDeadline(void *deadline) {
    return static_cast<QDeadlineTimer *>(deadline)->hasExpired() ? 1 : 0;
}

QString columnText(sqlite3_stmt *statement, int column) {
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    if (!bytes)
        return {};
    return decodeUtf8(QByteArrayView(bytes, sqlite3_column_bytes(statement, column)));
}

// One read of a private copy: the copy, its connection and one statement, released in the
// order statement, connection, copy whatever happens. The connection reads only a plain
// ZSFNOTE table, within the read limits.
class CopyReader : public CopyConnection {
public:
    // How much of the copy SQLite reads through a memory map.
    enum class Mapped : std::uint8_t { start, whole };

    explicit CopyReader(Mapped mapped = Mapped::start) : m_deadline(limits().readBudget) {
        ReadResult<TemporaryCopy> copy = makeTemporaryCopy();
        if (auto *failure = std::get_if<ReadFailure>(&copy)) {
            m_failure = std::move(*failure);
            return;
        }
        m_copy.emplace(std::move(std::get<TemporaryCopy>(copy)));
        // A copied rollback journal is hot: SQLite rolls it back into the private copy on the
        // first read, so that the copy holds only what the writer had committed. That takes a
        // connection that may write; nothing else is ever written through it.
        const int flags = m_copy->holdsJournal ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
        if (sqlite3_open_v2(QFile::encodeName(m_copy->mainFile).constData(), &m_db, flags,
                            nullptr) != SQLITE_OK ||
            (m_copy->holdsJournal &&
             sqlite3_exec(m_db, queryOnlySql, nullptr, nullptr, nullptr) != SQLITE_OK)) {
            m_failure = failureOf(sqlite3_errcode(m_db));
            return;
        }
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
        sqlite3_limit(m_db, SQLITE_LIMIT_LENGTH, limits().maxValueBytes);
        // Nothing but this read touches the private copy while it is mapped.
        sqlite3_exec(m_db, mapped == Mapped::whole ? mapWholeSql : mapStartSql, nullptr, nullptr,
                     nullptr);
        sqlite3_progress_handler(m_db, stepsBetweenDeadlineChecks, stopWhenPastDeadline,
                                 &m_deadline);
        m_watchdog.emplace(m_db, m_deadline);
        if (connectionObserver())
            connectionObserver()(m_db);
        m_failure = checkNotesTable();
    }
    ~CopyReader() {
        sqlite3_finalize(m_statement);
        m_watchdog.reset();
        sqlite3_close(m_db);
        m_copy.reset();
    }
    CopyReader(const CopyReader &) = delete;
    CopyReader &operator=(const CopyReader &) = delete;

    // The prepared statement, or null when the copy, the connection or the statement failed.
    sqlite3_stmt *prepare(const char *sql) {
        if (m_failure)
            return nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &m_statement, nullptr) != SQLITE_OK) {
            m_statement = nullptr;
            m_failure = failureOf(sqlite3_errcode(m_db));
        }
        return m_statement;
    }

    const std::optional<ReadFailure> &failure() const { return m_failure; }

    sqlite3 *connection() const override { return m_db; }

    ReadFailure failureOf(int result) const override {
        switch (result) {
        case SQLITE_INTERRUPT:
            return {QStringLiteral("reading took longer than %1 seconds")
                        .arg(double(limits().readBudget.count()) / 1000.0)};
        case SQLITE_TOOBIG:
            return {QStringLiteral("a note is larger than %1 MB")
                        .arg(megabytes(std::uint64_t(limits().maxValueBytes)))};
        case SQLITE_NOMEM:
            return {QStringLiteral("out of memory")};
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            // A copy whose journal could not restore the last commit is not damaged itself.
            if (m_copy && m_copy->holdsJournal)
                return {writingCause};
            break;
        default:
            break;
        }
        return {m_db ? QString::fromUtf8(sqlite3_errmsg(m_db))
                     : QString::fromUtf8(sqlite3_errstr(result))};
    }

private:
    // Bear's notes must be a plain table: a view, or a virtual table, could make any query run
    // for ever.
    std::optional<ReadFailure> checkNotesTable() {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(m_db, notesTableSql, -1, &statement, nullptr) != SQLITE_OK)
            return failureOf(sqlite3_errcode(m_db));
        sqlite3_bind_text(statement, 1, "ZSFNOTE", -1, SQLITE_STATIC);
        std::optional<ReadFailure> failure;
        int result = sqlite3_step(statement);
        if (result != SQLITE_ROW) {
            failure = result == SQLITE_DONE ? ReadFailure{QStringLiteral("it has no notes table")}
                                            : failureOf(result);
        } else {
            const QString type = columnText(statement, 0);
            const QString sql = columnText(statement, 1);
            if (type != u"table" || sql.startsWith(u"CREATE VIRTUAL", Qt::CaseInsensitive))
                failure = ReadFailure{QStringLiteral("its notes are not a plain table")};
        }
        sqlite3_finalize(statement);
        if (!failure)
            failure = checkNoComputedColumns();
        return failure;
    }

    std::optional<ReadFailure> checkNoComputedColumns() {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(m_db, computedColumnsSql, -1, &statement, nullptr) != SQLITE_OK)
            return failureOf(sqlite3_errcode(m_db));
        sqlite3_bind_text(statement, 1, "ZSFNOTE", -1, SQLITE_STATIC);
        std::optional<ReadFailure> failure;
        const int result = sqlite3_step(statement);
        if (result != SQLITE_ROW)
            failure = failureOf(result);
        else if (sqlite3_column_int(statement, 0) > 0)
            failure = ReadFailure{QStringLiteral("its notes table has computed columns, which "
                                                 "Bear's has not")};
        sqlite3_finalize(statement);
        return failure;
    }

    QDeadlineTimer m_deadline;
    std::optional<TemporaryCopy> m_copy;
    sqlite3 *m_db = nullptr;
    std::optional<QueryWatchdog> m_watchdog;
    sqlite3_stmt *m_statement = nullptr;
    std::optional<ReadFailure> m_failure;
};

// The column's text only when its bytes are well-formed UTF-8: decoding anything else replaces
// bytes, and a text written back from it would lose them.
std::optional<QString> exactColumnText(sqlite3_stmt *statement, int column) {
    const QString text = columnText(statement, column);
    const QByteArray stored = QByteArray::fromRawData(
        reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
        sqlite3_column_bytes(statement, column));
    if (text.toUtf8() != stored)
        return std::nullopt;
    return text;
}

ReadResult<std::optional<QString>> readText(const char *sql, const QString &parameter,
                                            std::optional<QString> (*decode)(sqlite3_stmt *, int)) {
    CopyReader reader;
    sqlite3_stmt *statement = reader.prepare(sql);
    if (!statement)
        return *reader.failure();
    sqlite3_bind_text(statement, 1, parameter.toUtf8().constData(), -1, SQLITE_TRANSIENT);
    const int result = sqlite3_step(statement);
    if (result == SQLITE_DONE)
        return std::optional<QString>();
    if (result != SQLITE_ROW)
        return reader.failureOf(result);
    if (!sqlite3_column_text(statement, 0))
        return std::optional<QString>();
    return decode(statement, 0);
}

std::optional<QString> textOrNone(ReadResult<std::optional<QString>> read) {
    auto *text = std::get_if<std::optional<QString>>(&read);
    return text ? std::move(*text) : std::nullopt;
}

} // namespace

DatabaseLocation databaseLocation() {
    static const QString fromEnvironment = qEnvironmentVariable(databaseVariable);
    const QMutexLocker locker(&overriddenPath().mutex);
    if (overriddenPath().path)
        return {*overriddenPath().path, overriddenPath().source};
    if (!fromEnvironment.isEmpty())
        return {fromEnvironment, PathSource::environment};
    if (overriddenPath().setting)
        return {*overriddenPath().setting, PathSource::setting};
    return {bearDatabasePath(), PathSource::bear};
}

QString databasePath() {
    return databaseLocation().path;
}

QString bearDatabasePath() {
    static const QString bearPath =
        QDir::homePath() + QStringLiteral("/Library/Group Containers/9K33E3U3T4.net.shinyfrog.bear/"
                                          "Application Data/database.sqlite");
    return bearPath;
}

void setDatabasePath(const QString &path, PathSource source) {
    const QMutexLocker locker(&overriddenPath().mutex);
    overriddenPath().path = path;
    overriddenPath().source = source;
}

void clearDatabasePath() {
    const QMutexLocker locker(&overriddenPath().mutex);
    overriddenPath().path.reset();
}

void setSettingDatabasePath(const std::optional<QString> &path) {
    const QMutexLocker locker(&overriddenPath().mutex);
    overriddenPath().setting = path && !path->isEmpty() ? path : std::nullopt;
}

ReadLimits readLimits() {
    return limits();
}

void setReadLimits(const ReadLimits &readLimits) {
    limits() = readLimits;
}

Access checkAccess() {
    const QString path = databasePath();
    switch (whatIsAt(path)) {
    case Found::nothing:
        return Access::notInstalled;
    case Found::deniedOnTheWay:
        return Access::accessDenied;
    case Found::linkLoop:
    case Found::notAFile:
        // Something is at the path, which the read then names.
        return Access::available;
    case Found::file:
        break;
    }
    const FileDescriptor file(openRegularFileForReading(path));
    return file.fd < 0 ? Access::accessDenied : Access::available;
}

ReadResult<TemporaryCopy> makeTemporaryCopy() {
    const QString source = databasePath();
    switch (whatIsAt(source)) {
    case Found::linkLoop:
        return ReadFailure{QStringLiteral("%1 is a loop of symbolic links").arg(source)};
    case Found::notAFile:
        return ReadFailure{QStringLiteral("%1 is not a Bear database file").arg(source)};
    case Found::deniedOnTheWay:
        return ReadFailure{
            QStringLiteral("you are not allowed into a folder on the way to %1").arg(source)};
    case Found::nothing:
        return ReadFailure{QStringLiteral("there is no database at %1").arg(source)};
    case Found::file:
        break;
    }
    ReadResult<CopyFolder> created = CopyFolder::create(platform::temporaryFolder());
    if (auto *failure = std::get_if<ReadFailure>(&created))
        return std::move(*failure);
    TemporaryCopy copy{std::move(std::get<CopyFolder>(created)), QString()};
    copy.mainFile = copy.folder.path() + QLatin1Char('/') + copyName;

    bool writerSeen = false;
    for (int attempt = 0; attempt < limits().copyAttempts; ++attempt) {
        const LibraryState before = libraryState(source);
        if (!before.files[0].exists)
            return ReadFailure{QStringLiteral("there is no database at %1").arg(source)};
        if (auto failure = checkFreeSpace(before, source, copy.folder))
            return std::move(*failure);
        bool changed = false;
        std::optional<ReadFailure> failure;
        for (size_t i = 0; i < before.files.size() && !changed && !failure; ++i) {
            if (!before.files[i].exists)
                continue;
            const QString suffix = QLatin1String(LibraryState::suffixes[i]);
            FileCopyResult result = copyFile(source + suffix, before.files[i], copy.folder.fd(),
                                             copy.folder.path(), copyName + suffix);
            changed = result.changed;
            failure = std::move(result.failure);
        }
        if (copyObserver())
            copyObserver()();
        // The copy is one snapshot only when none of the files changed meanwhile.
        if (libraryState(source) == before && !changed) {
            if (failure)
                return std::move(*failure);
            copy.holdsJournal = copiedFileHoldsBytes(copy.folder, copyName + "-journal");
            // Pages a writer has not committed may be in the database file itself; without a
            // journal to take them back, the copy waits until the writer is done.
            if (copy.holdsJournal || copyIsInWalMode(copy.folder) ||
                !writerHoldsExclusiveLock(source))
                return copy;
            writerSeen = true;
            std::this_thread::sleep_for(writerPause * (1 << attempt));
        }
        removeCopiedFiles(copy.folder);
    }
    if (writerSeen)
        return ReadFailure{writingCause};
    return ReadFailure{QStringLiteral("Bear kept changing its database while it was copied")};
}

void setCopyObserver(std::function<void()> observer) {
    copyObserver() = std::move(observer);
}

void setConnectionObserver(std::function<void(sqlite3 *)> observer) {
    connectionObserver() = std::move(observer);
}

int sweepLeftoverCopies() {
    return ::sweepLeftoverCopies(platform::temporaryFolder());
}

ReadResult<QList<StoryNote>> loadNotes(NoteTexts texts) {
    QList<StoryNote> notes;
    CopyReader reader(texts == NoteTexts::skipped ? CopyReader::Mapped::whole
                                                  : CopyReader::Mapped::start);
    sqlite3_stmt *statement = reader.prepare(storiesSql);
    if (!statement)
        return *reader.failure();
    StoryRows rows(texts == NoteTexts::kept);
    int result = SQLITE_ROW;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
        if (std::optional<StoryNote> story = rows.story(statement))
            notes.append(*std::move(story));
    }
    // Stories up to a failing row are not all the stories.
    if (result != SQLITE_DONE)
        return reader.failureOf(result);
    return notes;
}

ReadResult<std::optional<QString>> readNoteText(const QString &noteId) {
    return readText(textByIdSql, noteId, exactColumnText);
}

std::optional<ReadFailure>
readCopy(const std::function<std::optional<ReadFailure>(const CopyConnection &)> &read) {
    CopyReader reader;
    if (reader.failure())
        return reader.failure();
    return read(reader);
}

std::optional<QString> fetchNoteText(const QString &noteId) {
    return textOrNone(readNoteText(noteId));
}

std::optional<QString> fetchTemplateText() {
    return textOrNone(readText(templateSql, QStringLiteral("Story Slug"),
                               [](sqlite3_stmt *statement, int column) -> std::optional<QString> {
                                   return columnText(statement, column);
                               }));
}

} // namespace BearDatabase
