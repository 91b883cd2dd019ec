/*
 * Takes stat snapshots of the database and its companions for comparison; isRecent() tells when
 * equal snapshots prove nothing yet.
 */
#include "reader/LibraryState.h"

#include <QFile>

#include <sys/stat.h>
#include <time.h>

namespace {

std::int64_t nanoseconds(const timespec &time) {
    return std::int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

} // namespace

FileState fileState(const QString &path) {
    struct stat info {};
    // Any failure of stat, not just a missing file, gives the default state with exists false.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {true,
            info.st_dev,
            info.st_ino,
            mode_t(info.st_mode & S_IFMT),
            info.st_size,
            nanoseconds(info.st_mtim),
            nanoseconds(info.st_ctim)};
}

LibraryState libraryState(const QString &databasePath) {
    LibraryState state;
    for (size_t i = 0; i < state.files.size(); ++i)
        state.files[i] = fileState(databasePath + QLatin1String(LibraryState::suffixes[i]));
    return state;
}

bool LibraryState::isRecent() const {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    constexpr std::int64_t second = 1'000'000'000;
    for (const FileState &file : files) {
        // An age of 0.4 s counts, exactly 1 s does not; a time ahead of the clock gives a negative
        // age and counts.
        if (file.exists && nanoseconds(now) - file.modifiedNs < second)
            return true;
    }
    return false;
}
