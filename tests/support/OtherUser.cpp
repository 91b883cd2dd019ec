/*
 * Prepares what a test needs to run a program as another user: a folder that user can enter, an
 * environment that points into folders given by the caller, and a command prefix that changes the
 * user. A caller checks canRunAsAnotherUser and isValid, then puts its program and arguments after
 * asNobody's list.
 */
#include "support/OtherUser.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <unistd.h>

namespace testsupport {

namespace {

constexpr auto everyoneEnters =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
    QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;

} // namespace

SharedFolder::SharedFolder() : m_folder(QStringLiteral("/tmp/ledeboard-shared-XXXXXX")) {
    if (m_folder.isValid() && !QFile::setPermissions(m_folder.path(), everyoneEnters))
        m_folder.remove();
}

// The constructor removes the folder when it cannot open it to others, and the permission test on
// the missing path then makes this false.
bool SharedFolder::isValid() const {
    return m_folder.isValid() &&
           QFileInfo(m_folder.path()).permissions().testFlag(QFileDevice::ExeOther);
}

QString SharedFolder::path() const {
    return m_folder.path();
}

QProcessEnvironment SharedFolder::environmentFor(const QString &home,
                                                 const QString &temporary) const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("TMPDIR"), temporary);
    // These would take precedence over HOME and send the program to the calling user's folders.
    for (const char *variable :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        environment.remove(QString::fromLatin1(variable));
    // The sanitizers read their suppressions as the user the program runs as.
    const QString options = environment.value(QStringLiteral("LSAN_OPTIONS"));
    // The path ends at the next colon: "suppressions=/a/lsan.supp:verbosity=1" captures
    // "/a/lsan.supp".
    static const QRegularExpression suppressions(QStringLiteral("suppressions=([^:]+)"));
    const QRegularExpressionMatch found = suppressions.match(options);
    if (found.hasMatch()) {
        const QString copy = m_folder.filePath(QStringLiteral("lsan.supp"));
        // A second call reuses the copy already in the folder; when copying fails, LSAN_OPTIONS
        // stays as inherited.
        if (QFile::exists(copy) || QFile::copy(found.captured(1), copy)) {
            // QFile::copy carries the source's permissions over, which may not let others read.
            QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                            QFileDevice::ReadOther);
            environment.insert(
                QStringLiteral("LSAN_OPTIONS"),
                QString(options).replace(found.capturedStart(1), found.capturedLength(1), copy));
        }
    }
    return environment;
}

bool canRunAsAnotherUser() {
    return ::geteuid() == 0 && !QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty();
}

// Changing the user alone would keep root's group and supplementary groups, and with them their
// access to files.
QStringList asNobody() {
    return {QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"),
            QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups")};
}

} // namespace testsupport
