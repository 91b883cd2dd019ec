#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>

// Tells when Bear writes its database or the database's write-ahead log. It watches the folder
// that holds them, which shows files that appear, go or are replaced, and the two files
// themselves, which show writes in place.
class LibraryWatcher : public QObject {
    Q_OBJECT

public:
    explicit LibraryWatcher(const QString &databasePath, QObject *parent = nullptr);

signals:
    void changed();

private:
    // Watches those of the two files that exist now.
    void watchFiles();

    QString m_databasePath;
    QFileSystemWatcher m_watcher;
};
