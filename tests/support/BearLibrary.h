#pragma once

#include "demo/BearNotesTable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace testsupport {

using demo::BearNoteRow;

// A live note with the usual columns filled in.
BearNoteRow note(const QString &id, const QString &title, const QString &text, double modified);

// A Bear-shaped SQLite library for a test, written by the program's one writer of such
// libraries, with what tests add: Bear's default place, reading a note back, bytes that are
// not UTF-8 and a damaged file. The object keeps its writer connection open until close() or
// destruction, so a WAL-mode library keeps its newest rows in the -wal file for as long as the
// object lives.
class BearLibrary : public demo::BearNotesTable {
public:
    // Bear's database path under the sandbox HOME (what BearDatabase reads by default).
    static QString defaultPath();

    // Creates a fresh library at `path`, and its folder, replacing any file there (and its
    // -wal/-shm). The library is checkpointed and closed on destruction.
    explicit BearLibrary(const QString &path = defaultPath(), Journal journal = Journal::rollback);
    ~BearLibrary();

    // Stores `bytes` as the note's text as they are, well-formed UTF-8 or not. False when no
    // note has that identifier.
    bool setTextBytes(const QString &id, const QByteArray &bytes);
    std::optional<QString> textOf(const QString &id) const;
    int rowCount() const;
    // Runs one statement of SQL on the writer connection.
    bool execute(const QString &sql);
    // Runs one statement of SQL on the writer connection with `bindings` bound to its
    // parameters in order, and gives the rows it yields, each value as SQLite holds it (an
    // integer, a real, a text, bytes, or a null QVariant); none when the statement fails.
    std::optional<QList<QVariantList>> rows(const QString &sql,
                                            const QVariantList &bindings = {}) const;

    // Closes the library, then overwrites the page header of its last page with garbage so that
    // a full scan fails with SQLITE_CORRUPT after the rows of the earlier pages.
    bool corruptLastPage();
};

// A one-story library at Bear's default place whose files were last written a minute ago, so
// that a read leaves them alone while they do not change. False when it could not be written.
bool writeSettledLibrary();

} // namespace testsupport
