#include "platform/RuntimeFolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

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
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty() && isPrivateFolder(runtime))
        return runtime;
    const QString own = temporaryFolder() + QStringLiteral("/ledeboard-runtime-%1").arg(::getuid());
    ::mkdir(QFile::encodeName(own).constData(), 0700);
    if (isPrivateFolder(own))
        return own;
    return std::nullopt;
}

} // namespace platform
