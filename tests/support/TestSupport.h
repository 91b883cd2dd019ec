#pragma once

#include "reader/BearDatabase.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace testsupport {

// The folder of this test run's sandbox (HOME), set up by tests/support/with-sandbox.
QString sandboxHome();

// The temporary directory of this run (TMPDIR), where database copies are made.
QString sandboxTemp();

// The names of the "ledeboard-…" folders currently in the temporary directory.
QStringList temporaryCopyFolders();

// A fingerprint of a file for "was it touched?" checks: its SHA-256 and modification time in
// milliseconds, or an empty value when there is no such file.
QByteArray fileFingerprint(const QString &path);

// Sets the modification time of the database file at `databasePath` and of its -wal and -shm,
// where they exist, `secondsAgo` seconds back: a library last written a while ago.
bool setLibraryAge(const QString &databasePath, int secondsAgo);

// The stories a read gave, or an empty list when it failed.
QList<StoryNote> storiesOf(const ReadResult<QList<StoryNote>> &read);

// The cause of a failed read, or none when it gave what it read.
template <typename T> std::optional<QString> failureOf(const ReadResult<T> &read) {
    const auto *failure = std::get_if<ReadFailure>(&read);
    return failure ? std::optional(failure->cause) : std::nullopt;
}

} // namespace testsupport
