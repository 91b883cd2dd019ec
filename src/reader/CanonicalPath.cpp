/*
 * Resolves a path by trying the file itself, then its folder, then plain text, since Qt returns an
 * empty canonical path when resolution fails.
 */
#include "reader/CanonicalPath.h"

#include <QDir>
#include <QFileInfo>

QString canonicalPath(const QString &path) {
    const QFileInfo file(QDir::cleanPath(QDir::current().absoluteFilePath(path)));
    if (const QString canonical = file.canonicalFilePath(); !canonical.isEmpty())
        return canonical;
    if (const QString folder = file.dir().canonicalPath(); !folder.isEmpty())
        return QDir::cleanPath(folder + u'/' + file.fileName());
    return file.absoluteFilePath();
}
