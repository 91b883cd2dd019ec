/*
 * Writes notes into an SQLite library over one connection, which the constructor opens and `m_db`
 * holds. If opening or creating the tables fails, `m_db` is null, and writes then return false or
 * -1 without touching a file. Each row is written by preparing a statement, binding its values,
 * stepping it once and finalizing it. Callers may put begin and commit around many writes to make
 * them one transaction.
 */
#include "demo/BearNotesTable.h"

#include "reader/BearSchema.h"
#include "story/StoryNote.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <sqlite3.h>

namespace demo {
namespace {

// The numbers match the bind calls in insertNote, so both must change together. ?5 fills the
// modification and the order date, ?6 the text and the subtitle; a NULL text makes the subtitle
// NULL too.
constexpr const char *insertSql =
    "INSERT INTO ZSFNOTE (Z_ENT, Z_OPT, ZARCHIVED, ZENCRYPTED, ZHASFILES, ZHASIMAGES, "
    "ZHASSOURCECODE, ZLOCKED, ZORDER, ZPERMANENTLYDELETED, ZPINNED, ZSHOWNINTODAYWIDGET, "
    "ZSKIPSYNC, ZTODOCOMPLETED, ZTODOINCOMPLETED, ZTRASHED, ZVERSION, ZCREATIONDATE, "
    "ZMODIFICATIONDATE, ZORDERDATE, ZLASTEDITINGDEVICE, ZSUBTITLE, ZTEXT, ZTITLE, "
    "ZUNIQUEIDENTIFIER) VALUES (5, 4, ?1, 0, 0, 0, 0, 0, 0, 0, ?2, 0, 0, 0, 0, ?3, 3, ?4, ?5, ?5, "
    "'MacBook', substr(?6, 1, 120), ?6, ?7, ?8)";

void bindText(sqlite3_stmt *statement, int index, const std::optional<QString> &text) {
    if (!text) {
        sqlite3_bind_null(statement, index);
        return;
    }
    const QByteArray utf8 = text->toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because `utf8` is gone before
    // the statement is stepped.
    sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void bindDate(sqlite3_stmt *statement, int index, const std::optional<double> &seconds) {
    if (seconds)
        sqlite3_bind_double(statement, index, *seconds);
    else
        sqlite3_bind_null(statement, index);
}

} // namespace

BearNotesTable::BearNotesTable(const QString &path) : m_path(path) {
    // Asked before opening, since opening may itself create the file and the tables would then be
    // left out.
    const bool isNew = !QFileInfo::exists(path);
    const QByteArray file = path.toUtf8();
    if (sqlite3_open_v2(file.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK ||
        (isNew && !execute(BearSchema::createTables)))
        closeConnection();
}

BearNotesTable::BearNotesTable(const QString &path, Journal journal) : m_path(path) {
    // The empty suffix stands for the database itself. A leftover -wal or -journal belongs to the
    // old database and must not be applied to the new one.
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
    const QByteArray file = path.toUtf8();
    if (sqlite3_open_v2(file.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        closeConnection();
        return;
    }
    int noCheckpointOnClose = 0;
    const bool wal = journal == Journal::wal;
    // The WAL settings come before the tables are created, so that the tables too are first
    // written to the -wal file. In rollback mode only the tables are created.
    const bool ready =
        (!wal || (execute("PRAGMA journal_mode=WAL") && execute("PRAGMA wal_autocheckpoint=0") &&
                  sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1,
                                    &noCheckpointOnClose) == SQLITE_OK)) &&
        execute(BearSchema::createTables);
    if (!ready)
        closeConnection();
}

BearNotesTable::~BearNotesTable() {
    sqlite3_close(m_db);
}

void BearNotesTable::closeConnection() {
    sqlite3_close(m_db);
    // The null keeps the destructor from closing the same handle twice; sqlite3_close accepts null
    // and does nothing.
    m_db = nullptr;
}

bool BearNotesTable::execute(const char *sql) {
    return m_db && sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool BearNotesTable::begin() {
    return execute("BEGIN;");
}

bool BearNotesTable::commit() {
    return execute("COMMIT;");
}

qint64 BearNotesTable::insertNote(const BearNoteRow &row) {
    if (!m_db)
        return -1;
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(m_db, insertSql, -1, &statement, nullptr) != SQLITE_OK)
        return -1;
    sqlite3_bind_int(statement, 1, row.archived);
    sqlite3_bind_int(statement, 2, row.pinned);
    sqlite3_bind_int(statement, 3, row.trashed);
    // Without a creation date the modification date is used; if both are absent the column is
    // NULL.
    bindDate(statement, 4, row.created ? row.created : row.modified);
    bindDate(statement, 5, row.modified);
    bindText(statement, 6, row.text);
    bindText(statement, 7, row.title);
    bindText(statement, 8, row.id);
    const bool inserted = sqlite3_step(statement) == SQLITE_DONE;
    // Finalized whether or not the step succeeded, because sqlite3_close refuses to close a
    // connection that still has open statements.
    sqlite3_finalize(statement);
    return inserted ? sqlite3_last_insert_rowid(m_db) : -1;
}

bool BearNotesTable::replaceText(const QString &id, const QString &text, double modified,
                                 const std::optional<QString> &title) {
    if (!m_db)
        return false;
    sqlite3_stmt *statement = nullptr;
    // coalesce keeps the stored title when ?2 is NULL, so leaving out `title` changes only the
    // text, the date and the Z_OPT counter.
    const char *sql = "UPDATE ZSFNOTE SET ZTEXT = ?1, ZTITLE = coalesce(?2, ZTITLE), "
                      "ZMODIFICATIONDATE = ?3, Z_OPT = Z_OPT + 1 "
                      "WHERE ZUNIQUEIDENTIFIER = ?4 AND ZTRASHED = 0;";
    if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK)
        return false;
    bindText(statement, 1, text);
    bindText(statement, 2, title);
    sqlite3_bind_double(statement, 3, modified);
    bindText(statement, 4, id);
    // An update that matches no row also ends with SQLITE_DONE; only the change count tells an
    // unknown or trashed note from a changed one.
    const bool updated = sqlite3_step(statement) == SQLITE_DONE && sqlite3_changes(m_db) > 0;
    sqlite3_finalize(statement);
    return updated;
}

bool BearNotesTable::checkpoint() {
    return execute("PRAGMA wal_checkpoint(TRUNCATE);");
}

void BearNotesTable::close() {
    if (!m_db)
        return;
    // Closing now checkpoints as well, and the last connection to close removes the -wal file.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    // Must run before closeConnection, as execute does nothing once `m_db` is null.
    checkpoint();
    closeConnection();
}

QString BearNotesTable::newNoteId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

double BearNotesTable::bearSeconds(const QDateTime &time) {
    // Dividing as a double keeps the milliseconds: 1500 ms counts as 1.5 s before the reference
    // date is subtracted. Earlier times come out negative.
    return double(time.toMSecsSinceEpoch()) / 1000.0 - double(bearReferenceDateUnixSeconds);
}

} // namespace demo
