#include "platform/RuntimeFolder.h"

#include "platform/PrivateFiles.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// A folder (not a link to one) that belongs to the user and that no one else may enter.
bool isPrivateFolder(const QString &path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

} // namespace

QString temporaryFolder() {
    const QString set = qEnvironmentVariable("TMPDIR");
    return QDir::cleanPath(set.isEmpty() ? QStringLiteral("/tmp") : set);
}

std::optional<QString> privateRuntimeFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && isPrivateFolder(runtime))
        return runtime;
    // Not in the temporary directory: another user could make a folder of any name there first.
    // No one else can make one in the user's own cache folder.
    const QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    const QString own =
        (QDir::isAbsolutePath(cache) ? cache : QDir::homePath() + QStringLiteral("/.cache")) +
        QStringLiteral("/Ledeboard/runtime");
    makePrivateFolders(own);
    if (isPrivateFolder(own))
        return own;
    return std::nullopt;
}

} // namespace platform
