#include "demo/BearNotesTable.h"

#include "data/BearSchema.h"
#include "data/StoryNote.h"

#include <QFileInfo>
#include <QUuid>

#include <sqlite3.h>

namespace demo {
namespace {

void bindText(sqlite3_stmt *statement, int index, const QString &text) {
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

} // namespace

BearNotesTable::BearNotesTable(const QString &path) {
    const bool isNew = !QFileInfo::exists(path);
    const QByteArray file = path.toUtf8();
    if (sqlite3_open_v2(file.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK ||
        (isNew &&
         sqlite3_exec(m_db, BearSchema::createTables, nullptr, nullptr, nullptr) != SQLITE_OK)) {
        sqlite3_close(m_db);
        m_db = nullptr;
    }
}

BearNotesTable::~BearNotesTable() {
    sqlite3_close(m_db);
}

bool BearNotesTable::begin() {
    return m_db && sqlite3_exec(m_db, "BEGIN;", nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool BearNotesTable::commit() {
    return m_db && sqlite3_exec(m_db, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK;
}

QString BearNotesTable::insertNote(const Note &note) {
    if (!m_db)
        return {};
    sqlite3_stmt *statement = nullptr;
    const char *sql = "INSERT INTO ZSFNOTE (Z_ENT, Z_OPT, ZARCHIVED, ZENCRYPTED, ZPINNED, "
                      "ZTRASHED, ZCREATIONDATE, ZMODIFICATIONDATE, ZTEXT, ZTITLE, "
                      "ZUNIQUEIDENTIFIER) VALUES (5, 1, ?, 0, 0, ?, ?, ?, ?, ?, ?);";
    if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK)
        return {};
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const double seconds = bearSeconds(note.modified);
    sqlite3_bind_int(statement, 1, note.archived ? 1 : 0);
    sqlite3_bind_int(statement, 2, note.trashed ? 1 : 0);
    sqlite3_bind_double(statement, 3, seconds);
    sqlite3_bind_double(statement, 4, seconds);
    bindText(statement, 5, note.text);
    bindText(statement, 6, note.title);
    bindText(statement, 7, id);
    const bool inserted = sqlite3_step(statement) == SQLITE_DONE;
    sqlite3_finalize(statement);
    return inserted ? id : QString();
}

bool BearNotesTable::replaceText(const QString &id, const QString &text,
                                 const QDateTime &modified) {
    if (!m_db)
        return false;
    sqlite3_stmt *statement = nullptr;
    const char *sql = "UPDATE ZSFNOTE SET ZTEXT = ?, ZTITLE = ?, ZMODIFICATIONDATE = ?, "
                      "Z_OPT = Z_OPT + 1 WHERE ZUNIQUEIDENTIFIER = ? AND ZTRASHED = 0;";
    if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK)
        return false;
    bindText(statement, 1, text);
    bindText(statement, 2, titleFromText(text));
    sqlite3_bind_double(statement, 3, bearSeconds(modified));
    bindText(statement, 4, id);
    const bool updated = sqlite3_step(statement) == SQLITE_DONE && sqlite3_changes(m_db) > 0;
    sqlite3_finalize(statement);
    return updated;
}

QString BearNotesTable::titleFromText(const QString &text) {
    QStringView firstLine = QStringView(text).left(text.indexOf(QLatin1Char('\n')));
    while (firstLine.startsWith(QLatin1Char('#')))
        firstLine = firstLine.mid(1);
    return firstLine.trimmed().toString();
}

double BearNotesTable::bearSeconds(const QDateTime &time) {
    return double(time.toMSecsSinceEpoch()) / 1000.0 - double(bearReferenceDateUnixSeconds);
}

} // namespace demo
