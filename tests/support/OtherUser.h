#pragma once

// Running part of a test as another user. Root reads any file whatever its mode, so a test of
// "access denied" runs its reader as the unprivileged user nobody. That user must reach the
// fixtures, wherever the checkout and the build folder are: both may sit in a private folder (a
// home folder is mode 0700), so the fixtures live in a fresh folder under /tmp that every user
// may traverse. The program itself starts from anywhere: setpriv still holds root's
// capabilities when it starts it.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

class SharedFolder {
public:
    // A new folder /tmp/ledeboard-shared-XXXXXX, mode 0755; it is removed with everything in
    // it when the object goes.
    SharedFolder();

    bool isValid() const;
    QString path() const;

    // The environment for a program run as another user: this process's, with HOME at `home`,
    // TMPDIR at `temporary` and a copy of the leak checker's suppressions in this folder.
    QProcessEnvironment environmentFor(const QString &home, const QString &temporary) const;

private:
    QTemporaryDir m_folder;
};

// Whether this process may run programs as another user: it is root and setpriv is there.
bool canRunAsAnotherUser();

// The command that runs what follows it as nobody, with nobody's group and no other groups.
QStringList asNobody();

} // namespace testsupport
