/*
 * Both watcher signals run watchFiles before changed is emitted, so a listener finds the existing
 * files already under watch again.
 */
#include "store/LibraryWatcher.h"

#include <QFileInfo>

LibraryWatcher::LibraryWatcher(const QString &databasePath, QObject *parent)
    : QObject(parent), m_databasePath(databasePath) {
    const QString folder = QFileInfo(databasePath).absolutePath();
    if (QFileInfo(folder).isDir())
        m_watcher.addPath(folder);
    watchFiles();
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this] {
        // A file that was replaced is no longer watched under its name.
        watchFiles();
        emit changed();
    });
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        // A log file created after construction is first picked up here, through its folder.
        watchFiles();
        emit changed();
    });
}

void LibraryWatcher::watchFiles() {
    for (const QString &path : {m_databasePath, m_databasePath + QStringLiteral("-wal")}) {
        // addPath fails for a path that is missing or already watched, so both are skipped.
        if (QFileInfo::exists(path) && !m_watcher.files().contains(path))
            m_watcher.addPath(path);
    }
}
