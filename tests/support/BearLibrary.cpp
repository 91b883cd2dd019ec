#include "support/BearLibrary.h"

#include "data/BearSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace testsupport {
namespace {

constexpr const char *bearPathSuffix =
    "/Library/Group Containers/9K33E3U3T4.net.shinyfrog.bear/Application Data/database.sqlite";

void bindOptionalText(sqlite3_stmt *stmt, int index, const std::optional<QString> &value) {
    if (value)
        sqlite3_bind_text(stmt, index, value->toUtf8().constData(), -1, SQLITE_TRANSIENT);
    else
        sqlite3_bind_null(stmt, index);
}

} // namespace

BearNoteRow note(const QString &id, const QString &title, const QString &text, double modified) {
    BearNoteRow row;
    row.id = id;
    row.title = title;
    row.text = text;
    row.modified = modified;
    return row;
}

QString BearLibrary::defaultPath() {
    return QDir::homePath() + QString::fromUtf8(bearPathSuffix);
}

BearLibrary::BearLibrary(const QString &path, Journal journal) : m_path(path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close(m_db);
        m_db = nullptr;
        return;
    }
    const bool wal = journal == Journal::wal;
    const bool ready = execute(wal ? QStringLiteral("PRAGMA journal_mode=WAL")
                                   : QStringLiteral("PRAGMA journal_mode=DELETE")) &&
                       (!wal || execute(QStringLiteral("PRAGMA wal_autocheckpoint=0"))) &&
                       execute(QString::fromUtf8(BearSchema::createTables));
    if (!ready) {
        sqlite3_close(m_db);
        m_db = nullptr;
    }
}

BearLibrary::~BearLibrary() {
    close();
}

bool BearLibrary::execute(const QString &sql) {
    if (!m_db)
        return false;
    return sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

qint64 BearLibrary::addNote(const BearNoteRow &row) {
    if (!m_db)
        return -1;
    const char *sql = "INSERT INTO ZSFNOTE (Z_ENT, Z_OPT, ZARCHIVED, ZENCRYPTED, ZHASFILES, "
                      "ZHASIMAGES, ZHASSOURCECODE, ZLOCKED, ZORDER, ZPERMANENTLYDELETED, ZPINNED, "
                      "ZSHOWNINTODAYWIDGET, ZSKIPSYNC, ZTODOCOMPLETED, ZTODOINCOMPLETED, ZTRASHED, "
                      "ZCREATIONDATE, ZMODIFICATIONDATE, ZORDERDATE, ZSUBTITLE, ZTEXT, ZTITLE, "
                      "ZUNIQUEIDENTIFIER, ZLASTEDITINGDEVICE) VALUES (5, 3, ?1, 0, 0, 0, 0, 0, 0, "
                      "0, ?2, 0, 0, 0, 0, ?3, ?4, ?4, ?4, substr(?5, 1, 80), ?5, ?6, ?7, 'Mac')";
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        return -1;
    sqlite3_bind_int(stmt, 1, row.archived);
    sqlite3_bind_int(stmt, 2, row.pinned);
    sqlite3_bind_int(stmt, 3, row.trashed);
    if (row.modified)
        sqlite3_bind_double(stmt, 4, *row.modified);
    else
        sqlite3_bind_null(stmt, 4);
    bindOptionalText(stmt, 5, row.text);
    bindOptionalText(stmt, 6, row.title);
    bindOptionalText(stmt, 7, row.id);
    const bool done = sqlite3_step(stmt) == SQLITE_DONE;
    sqlite3_finalize(stmt);
    return done ? sqlite3_last_insert_rowid(m_db) : -1;
}

bool BearLibrary::replaceText(const QString &id, const QString &text, double modified) {
    if (!m_db)
        return false;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(m_db,
                           "UPDATE ZSFNOTE SET ZTEXT = ?1, ZMODIFICATIONDATE = ?2, "
                           "Z_OPT = Z_OPT + 1 WHERE ZUNIQUEIDENTIFIER = ?3",
                           -1, &stmt, nullptr) != SQLITE_OK)
        return false;
    sqlite3_bind_text(stmt, 1, text.toUtf8().constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(stmt, 2, modified);
    sqlite3_bind_text(stmt, 3, id.toUtf8().constData(), -1, SQLITE_TRANSIENT);
    const bool done = sqlite3_step(stmt) == SQLITE_DONE;
    sqlite3_finalize(stmt);
    return done && sqlite3_changes(m_db) > 0;
}

bool BearLibrary::setTextBytes(const QString &id, const QByteArray &bytes) {
    if (!m_db)
        return false;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, "UPDATE ZSFNOTE SET ZTEXT = ?1 WHERE ZUNIQUEIDENTIFIER = ?2", -1,
                           &stmt, nullptr) != SQLITE_OK)
        return false;
    sqlite3_bind_text(stmt, 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, id.toUtf8().constData(), -1, SQLITE_TRANSIENT);
    const bool done = sqlite3_step(stmt) == SQLITE_DONE;
    sqlite3_finalize(stmt);
    return done && sqlite3_changes(m_db) > 0;
}

std::optional<QString> BearLibrary::textOf(const QString &id) const {
    if (!m_db)
        return std::nullopt;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT ZTEXT FROM ZSFNOTE WHERE ZUNIQUEIDENTIFIER = ?1", -1,
                           &stmt, nullptr) != SQLITE_OK)
        return std::nullopt;
    sqlite3_bind_text(stmt, 1, id.toUtf8().constData(), -1, SQLITE_TRANSIENT);
    std::optional<QString> text;
    if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_type(stmt, 0) != SQLITE_NULL)
        text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return text;
}

int BearLibrary::rowCount() const {
    if (!m_db)
        return -1;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT count(*) FROM ZSFNOTE", -1, &stmt, nullptr) != SQLITE_OK)
        return -1;
    const int count = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    return count;
}

void BearLibrary::close() {
    if (!m_db)
        return;
    sqlite3_exec(m_db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_close(m_db);
    m_db = nullptr;
}

bool BearLibrary::corruptLastPage() {
    close();
    QFile file(m_path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray header = file.read(100);
    if (header.size() < 100)
        return false;
    int pageSize =
        (static_cast<unsigned char>(header[16]) << 8) | static_cast<unsigned char>(header[17]);
    if (pageSize == 1)
        pageSize = 65536;
    const qint64 pages = file.size() / pageSize;
    if (pages < 3 || !file.seek((pages - 1) * pageSize))
        return false;
    return file.write(QByteArray(16, '\xff')) == 16;
}

} // namespace testsupport
