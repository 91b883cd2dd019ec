/*
 * Puts two shell scripts in a temporary folder and makes it the whole PATH. The test and the
 * scripts communicate through files there: "lookups" gains a line when a lookup starts, "released"
 * lets lookups answer, and "opened" gains a line per URL.
 */
#include "support/StandInOpener.h"

#include "support/Files.h"

#include <QFile>

namespace testsupport {

StandInOpener::StandInOpener(int openerExitStatus) : m_path(qgetenv("PATH")) {
    const QByteArray folder = QFile::encodeName(m_folder.path());
    // Only these two are on PATH: the scripts use shell built-ins and absolute paths.
    const bool written =
        writeProgram(m_folder.filePath(QStringLiteral("xdg-mime")),
                     "echo >> '" + folder + "/lookups'\n" + "while [ -d '" + folder +
                         "' ] && [ ! -e '" + folder + "/released' ]; do /bin/sleep 0.05; done\n" +
                         "echo bear.desktop\n") &&
        writeProgram(m_folder.filePath(QStringLiteral("xdg-open")),
                     "printf '%s\\n' \"$1\" >> '" + folder + "/opened'\n" + "exit " +
                         QByteArray::number(openerExitStatus) + "\n");
    if (!written)
        qFatal("cannot write the stand-in programs in %s", qPrintable(m_folder.path()));
    qputenv("PATH", folder);
}

StandInOpener::~StandInOpener() {
    // Waiting lookups are let go before the folder disappears with its member; their loop also
    // ends once the folder is gone.
    release();
    qputenv("PATH", m_path);
}

void StandInOpener::release() {
    // The file's existence is the signal, and it stays, so later lookups do not wait.
    QFile released(m_folder.filePath(QStringLiteral("released")));
    if (!released.open(QIODevice::WriteOnly))
        qFatal("cannot release the stand-in opener");
}

QList<QByteArray> StandInOpener::openedUrls() const {
    QList<QByteArray> urls = readFile(m_folder.filePath(QStringLiteral("opened"))).split('\n');
    // The newline after the last URL leaves an empty piece: "a\nb\n" splits into "a", "b" and "".
    urls.removeAll(QByteArray());
    return urls;
}

int StandInOpener::lookups() const {
    return int(readFile(m_folder.filePath(QStringLiteral("lookups"))).count('\n'));
}

} // namespace testsupport
