/*
 * Makes, owns and removes private folders, and clears away those whose owner has died. An open,
 * flocked descriptor marks a folder as in use: create takes the lock, the object holds it for its
 * lifetime, and the kernel drops it when the process ends, so the sweep takes a folder only if it
 * can get the lock itself. Both ways of deleting go through removeFolder. create also registers
 * the folder with interruptcleanup, and remove gives that slot back before closing the descriptor.
 */
#include "reader/CopyFolder.h"

#include "reader/InterruptCleanup.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUuid>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace {

const QString prefix = QStringLiteral("ledeboard-");

QString errorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// How deep the folders inside a copy folder are removed; a copy holds none, but a folder planted
// under a copy folder's name may.
constexpr int deepestFolder = 32;

// Removes every entry of the folder open at `fd`, folders in it with their contents (links are
// removed, never followed), then the folder.
void removeFolder(int parentFd, const char *name, int fd, int depth = 0) {
    // closedir closes the descriptor given to fdopendir, so the listing runs on a duplicate; fd
    // stays open for the unlinkat calls and keeps its lock, which duplicates share.
    if (const int listFd = ::dup(fd); listFd >= 0) {
        if (DIR *entries = ::fdopendir(listFd)) {
            while (const dirent *entry = ::readdir(entries)) {
                if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                    continue;
                if (::unlinkat(fd, entry->d_name, 0) == 0 || errno != EISDIR ||
                    depth >= deepestFolder)
                    continue;
                const int inner =
                    ::openat(fd, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (inner >= 0) {
                    removeFolder(fd, entry->d_name, inner, depth + 1);
                    ::close(inner);
                }
            }
            ::closedir(entries);
        } else {
            ::close(listFd);
        }
    }
    ::unlinkat(parentFd, name, AT_REMOVEDIR);
}

} // namespace

CopyFolder::CopyFolder(int fd, QString path, int slot)
    : m_fd(fd), m_path(std::move(path)), m_slot(slot) {}

// The -1 left in the source makes its destructor do nothing, so the folder is removed once, by its
// last owner.
CopyFolder::CopyFolder(CopyFolder &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)),
      m_slot(std::exchange(other.m_slot, -1)) {}

CopyFolder &CopyFolder::operator=(CopyFolder &&other) noexcept {
    // Without this check, assigning an object to itself would delete the folder it holds.
    if (this != &other) {
        remove();
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
        m_slot = std::exchange(other.m_slot, -1);
    }
    return *this;
}

CopyFolder::~CopyFolder() {
    remove();
}

void CopyFolder::remove() {
    if (m_fd < 0)
        return;
    const QByteArray name = QFile::encodeName(m_path);
    // The folder is emptied while the lock is still held, so a sweep in another process cannot
    // start on it meanwhile.
    removeFolder(AT_FDCWD, name.constData(), m_fd);
    interruptcleanup::forget(m_slot);
    ::close(m_fd);
    m_fd = -1;
    m_slot = -1;
}

ReadResult<CopyFolder> CopyFolder::create(const QString &parent) {
    if (!QDir().mkpath(parent))
        return ReadFailure{QStringLiteral("the temporary folder %1 cannot be created").arg(parent)};
    // A sweep by another process may remove a folder between its creation and its locking;
    // then it is made again under another name.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // QUuid writes lower-case hex digits; isCopyFolderName accepts only upper-case ones, so
        // without toUpper the sweep would pass these folders by.
        const QString path = parent + QLatin1Char('/') + prefix +
                             QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        const QByteArray name = QFile::encodeName(path);
        // The umask can take bits from mkdir's mode, but not from chmod's: under umask 0300 mkdir
        // alone would give 0400.
        if (::mkdir(name.constData(), 0700) != 0 || ::chmod(name.constData(), 0700) != 0) {
            return ReadFailure{QStringLiteral("no private folder can be made in %1 (%2)")
                                   .arg(parent, errorText(errno))};
        }
        // With O_CLOEXEC a program started by this process does not inherit the descriptor, which
        // would keep the lock alive after this process ends.
        const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            // Saved first, because rmdir may overwrite errno.
            const int error = errno;
            ::rmdir(name.constData());
            return ReadFailure{QStringLiteral("the folder in %1 cannot be opened (%2)")
                                   .arg(parent, errorText(error))};
        }
        struct stat info {};
        // The lock can succeed on a folder that a sweep has already deleted, since the open
        // descriptor outlives the name; a link count of zero shows that.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &info) != 0 || info.st_nlink == 0) {
            ::close(fd);
            continue;
        }
        return CopyFolder(fd, path, interruptcleanup::remember(fd, name.constData()));
    }
    return ReadFailure{QStringLiteral("no private folder can be kept in %1").arg(parent)};
}

bool isCopyFolderName(const QString &name) {
    static const QRegularExpression pattern(
        QStringLiteral("^ledeboard-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    return pattern.match(name).hasMatch();
}

int sweepLeftoverCopies(const QString &parent) {
    const int parentFd =
        ::open(QFile::encodeName(parent).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0)
        return 0;
    // Names are gathered before anything is removed, so the listing is not changed while readdir
    // walks it.
    QList<QByteArray> candidates;
    if (const int listFd = ::dup(parentFd); listFd >= 0) {
        if (DIR *entries = ::fdopendir(listFd)) {
            while (const dirent *entry = ::readdir(entries)) {
                if (isCopyFolderName(QFile::decodeName(entry->d_name)))
                    candidates.append(QByteArray(entry->d_name));
            }
            ::closedir(entries);
        } else {
            ::close(listFd);
        }
    }
    int removed = 0;
    for (const QByteArray &name : candidates) {
        const int fd =
            ::openat(parentFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat info {};
        // Only this user's folders, and only those that no process holds.
        if (::fstat(fd, &info) == 0 && info.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            removeFolder(parentFd, name.constData(), fd);
            ++removed;
        }
        ::close(fd);
    }
    ::close(parentFd);
    return removed;
}
