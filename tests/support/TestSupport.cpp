/*
 * Gives tests a view of their sandbox folders, checks and changes file times, and unpacks the
 * result of a read. The folders come from the process's environment through Qt, so HOME and TMPDIR
 * must be set before the test program starts.
 */
#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

namespace testsupport {

QString sandboxHome() {
    return QDir::homePath();
}

QString sandboxTemp() {
    return QStandardPaths::writableLocation(QStandardPaths::TempLocation);
}

QStringList temporaryCopyFolders() {
    return QDir(sandboxTemp())
        .entryList({QStringLiteral("ledeboard-*")},
                   QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QByteArray fileFingerprint(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    // The time is part of the fingerprint so that rewriting a file with the same bytes still shows
    // as a change.
    const qint64 mtime =
        QFileInfo(path).fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch();
    return hash.result().toHex() + ':' + QByteArray::number(mtime);
}

bool setLibraryAge(const QString &databasePath, int secondsAgo) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // The first entry is the access time and the second the modification time; both move back
    // together.
    const timespec times[2] = {now, {now.tv_sec - secondsAgo, now.tv_nsec}};
    // A file that does not exist is skipped. The first failure ends the loop, with the files
    // before it already changed.
    for (const char *suffix : {"", "-wal", "-shm", "-journal"}) {
        const QString path = databasePath + QLatin1String(suffix);
        if (QFileInfo::exists(path) &&
            ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) != 0)
            return false;
    }
    return true;
}

QList<StoryNote> storiesOf(const ReadResult<QList<StoryNote>> &read) {
    const auto *stories = std::get_if<QList<StoryNote>>(&read);
    return stories ? *stories : QList<StoryNote>();
}

} // namespace testsupport
