#pragma once

#include "reader/ReadFailure.h"

#include <QString>

// A fresh folder "ledeboard-<UUID>" that only the user can enter, for one read's copy of Bear's
// files. While it exists the folder is held (an exclusive flock on it), so that a sweep by
// another process leaves it alone; it is removed with its contents when the object goes, and by
// the interrupt handlers when the process is told to stop in the meantime.
class CopyFolder {
public:
    // Creates the folder inside `parent`, creating missing parents.
    static ReadResult<CopyFolder> create(const QString &parent);

    CopyFolder(CopyFolder &&other) noexcept;
    CopyFolder &operator=(CopyFolder &&other) noexcept;
    ~CopyFolder();

    QString path() const { return m_path; }
    // An open descriptor of the folder, for creating files in it.
    int fd() const { return m_fd; }
    // Removes the folder now, with everything in it.
    void remove();

private:
    CopyFolder(int fd, QString path, int slot);

    int m_fd = -1;
    QString m_path;
    int m_slot = -1;
};

// Whether `name` is that of a copy folder: "ledeboard-" and a UUID in upper case.
bool isCopyFolderName(const QString &name);

// Removes the copy folders in `parent` that belong to this user and that no running process
// holds: those left behind by a process that was killed mid-read. Gives how many went.
int sweepLeftoverCopies(const QString &parent);
