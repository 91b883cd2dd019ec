/*
 * Starts xdg-open as a detached process on the folder's file URL, with its output discarded and no
 * result for the caller.
 */
#include "platform/FolderView.h"

#include <QProcess>
#include <QUrl>

namespace platform {

void showFolder(const QString &path) {
    QProcess opener;
    opener.setProgram(QStringLiteral("xdg-open"));
    opener.setArguments({QUrl::fromLocalFile(path).toString()});
    opener.setStandardOutputFile(QProcess::nullDevice());
    opener.setStandardErrorFile(QProcess::nullDevice());
    opener.startDetached();
}

} // namespace platform
