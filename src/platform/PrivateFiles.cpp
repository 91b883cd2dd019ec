/*
 * Creates folders and files through POSIX calls and corrects their modes explicitly instead of
 * relying on the umask. Failures come back as error codes taken from errno.
 */
#include "platform/PrivateFiles.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// Has to run directly after the failing call, before anything else can change errno.
std::error_code lastError() {
    return {errno, std::generic_category()};
}

} // namespace

std::error_code makePrivateFolders(const QString &path) {
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    QString folder;
    // Works from the top down: for "/a/b" it tries "/a", then "/a/b". Only folders made here get
    // the chmod.
    for (const QString &name : absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        folder += QLatin1Char('/') + name;
        const QByteArray native = QFile::encodeName(folder);
        if (::mkdir(native.constData(), 0700) == 0) {
            // mkdir's mode passes through the umask, which may have taken the owner's bits.
            if (::chmod(native.constData(), 0700) != 0)
                return lastError();
        } else if (errno != EEXIST) {
            return lastError();
        }
    }
    // EEXIST is also what mkdir gives for a plain file, so the final path is checked to be a
    // folder.
    struct stat info {};
    if (::stat(QFile::encodeName(absolute).constData(), &info) != 0)
        return lastError();
    if (!S_ISDIR(info.st_mode))
        return std::make_error_code(std::errc::not_a_directory);
    return {};
}

std::error_code makePrivateFile(const QString &path) {
    // O_NONBLOCK keeps a FIFO at this path from blocking the open before its type can be checked.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0)
        return lastError();
    struct stat info {};
    std::error_code error;
    // Type and mode are handled through the descriptor, so both concern the file that was opened
    // even if the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0)
        error = lastError();
    else if (!S_ISREG(info.st_mode))
        error = std::make_error_code(std::errc::invalid_argument);
    else if (::fchmod(fd, 0600) != 0)
        error = lastError();
    ::close(fd);
    return error;
}

} // namespace platform
