/*
 * Builds a SQLite note library on disk for a test, then reads it back, edits it or damages it. The
 * methods that run SQL share the writer connection the base class holds, and each checks it first,
 * so after close() they report failure through their return value. corruptLastPage() closes that
 * connection and works on the raw file instead, which makes it the last step for an object.
 */
#include "support/BearLibrary.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace testsupport {
namespace {

constexpr const char *bearPathSuffix =
    "/Library/Group Containers/9K33E3U3T4.net.shinyfrog.bear/Application Data/database.sqlite";

// Makes the folder of `path`, so that the library can be created there.
QString withFolder(const QString &path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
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

// On Unix, homePath() follows the HOME variable at the time of the call, so a test must set HOME
// before it asks for this path or builds a library with the default argument.
QString BearLibrary::defaultPath() {
    return QDir::homePath() + QString::fromUtf8(bearPathSuffix);
}

// The base class is constructed before this body could run, so the folder is made while its path
// argument is evaluated.
BearLibrary::BearLibrary(const QString &path, Journal journal)
    : demo::BearNotesTable(withFolder(path), journal) {}

BearLibrary::~BearLibrary() {
    close();
}

bool BearLibrary::execute(const QString &sql) {
    return connection() && sqlite3_exec(connection(), sql.toUtf8().constData(), nullptr, nullptr,
                                        nullptr) == SQLITE_OK;
}

std::optional<QList<QVariantList>> BearLibrary::rows(const QString &sql,
                                                     const QVariantList &bindings) const {
    sqlite3_stmt *stmt = nullptr;
    if (!connection() ||
        sqlite3_prepare_v2(connection(), sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
        return std::nullopt;
    // SQLite numbers parameters from 1, so bindings.at(0) goes to ?1.
    for (int i = 0; i < bindings.size(); ++i) {
        const QVariant &value = bindings.at(i);
        // Null is tested first because a null QVariant can still carry a type and would otherwise
        // be bound as 0 or empty text. Types not named here go in as text, so a bool true is
        // stored as "true".
        if (value.isNull())
            sqlite3_bind_null(stmt, i + 1);
        else if (value.typeId() == QMetaType::Double)
            sqlite3_bind_double(stmt, i + 1, value.toDouble());
        else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong)
            sqlite3_bind_int64(stmt, i + 1, value.toLongLong());
        else
            sqlite3_bind_text(stmt, i + 1, value.toString().toUtf8().constData(), -1,
                              SQLITE_TRANSIENT);
    }
    QList<QVariantList> result;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(stmt)) == SQLITE_ROW) {
        QVariantList row;
        for (int column = 0; column < sqlite3_column_count(stmt); ++column) {
            switch (sqlite3_column_type(stmt, column)) {
            case SQLITE_INTEGER:
                row.append(qlonglong(sqlite3_column_int64(stmt, column)));
                break;
            case SQLITE_FLOAT:
                row.append(sqlite3_column_double(stmt, column));
                break;
            case SQLITE_TEXT:
                // The byte count is passed along, so text with a zero byte inside comes back
                // whole.
                row.append(QString::fromUtf8(
                    reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)),
                    sqlite3_column_bytes(stmt, column)));
                break;
            case SQLITE_BLOB:
                row.append(QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, column)),
                                      sqlite3_column_bytes(stmt, column)));
                break;
            default:
                row.append(QVariant());
            }
        }
        result.append(row);
    }
    sqlite3_finalize(stmt);
    // The loop also ends on an error part way through. Rows read before it are dropped, so a
    // caller never takes a partial result for a full one.
    if (step != SQLITE_DONE)
        return std::nullopt;
    return result;
}

bool BearLibrary::setTextBytes(const QString &id, const QByteArray &bytes) {
    if (!connection())
        return false;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(connection(),
                           "UPDATE ZSFNOTE SET ZTEXT = ?1 WHERE ZUNIQUEIDENTIFIER = ?2", -1, &stmt,
                           nullptr) != SQLITE_OK)
        return false;
    // Bound as text with an explicit length, so SQLite keeps the bytes unchecked and a zero byte
    // does not end them.
    sqlite3_bind_text(stmt, 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, id.toUtf8().constData(), -1, SQLITE_TRANSIENT);
    const bool done = sqlite3_step(stmt) == SQLITE_DONE;
    sqlite3_finalize(stmt);
    // An UPDATE that matches no row also ends in SQLITE_DONE; only the change count tells an
    // unknown identifier apart.
    return done && sqlite3_changes(connection()) > 0;
}

// Gives nullopt for a missing note, a NULL text and a failed query alike. Malformed UTF-8 comes
// back as replacement characters, not as the stored bytes.
std::optional<QString> BearLibrary::textOf(const QString &id) const {
    if (!connection())
        return std::nullopt;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(connection(), "SELECT ZTEXT FROM ZSFNOTE WHERE ZUNIQUEIDENTIFIER = ?1",
                           -1, &stmt, nullptr) != SQLITE_OK)
        return std::nullopt;
    sqlite3_bind_text(stmt, 1, id.toUtf8().constData(), -1, SQLITE_TRANSIENT);
    std::optional<QString> text;
    if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_type(stmt, 0) != SQLITE_NULL)
        text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return text;
}

// Gives -1 on failure, so that 0 means an empty table.
int BearLibrary::rowCount() const {
    if (!connection())
        return -1;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(connection(), "SELECT count(*) FROM ZSFNOTE", -1, &stmt, nullptr) !=
        SQLITE_OK)
        return -1;
    const int count = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    return count;
}

bool BearLibrary::corruptLastPage() {
    close();
    QFile file(path());
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray header = file.read(100);
    if (header.size() < 100)
        return false;
    // The page size is a big-endian 16-bit number at offset 16: bytes 0x10 0x00 give 4096. The
    // unsigned casts stop a high byte from being sign-extended.
    int pageSize =
        (static_cast<unsigned char>(header[16]) << 8) | static_cast<unsigned char>(header[17]);
    // 65536 does not fit in 16 bits, so the file format stores it as 1.
    if (pageSize == 1)
        pageSize = 65536;
    // With 4096-byte pages, a 20480-byte file has 5 pages and the write starts at 16384. Requiring
    // three pages keeps the damage away from page 1, which holds the file header and schema.
    const qint64 pages = file.size() / pageSize;
    if (pages < 3 || !file.seek((pages - 1) * pageSize))
        return false;
    return file.write(QByteArray(16, '\xff')) == 16;
}

bool writeSettledLibrary() {
    {
        // The inner scope destroys the library before the age is set, since closing it can still
        // write to the files and renew their times.
        BearLibrary bear;
        if (bear.insertNote(note("A", "Vote", "#stories/in-progress", 1)) <= 0)
            return false;
    }
    return setLibraryAge(BearLibrary::defaultPath(), 60);
}

} // namespace testsupport
