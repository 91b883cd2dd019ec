#include "support/StandInOpener.h"

#include <QFile>

namespace testsupport {
namespace {

void writeProgram(const QString &path, const QByteArray &body) {
    QFile program(path);
    if (!program.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    program.write("#!/bin/sh\n" + body);
    program.close();
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

StandInOpener::StandInOpener(int openerExitStatus) : m_path(qgetenv("PATH")) {
    const QByteArray folder = QFile::encodeName(m_folder.path());
    // Only these two are on PATH: the scripts use shell built-ins and absolute paths.
    writeProgram(m_folder.filePath(QStringLiteral("xdg-mime")),
                 "echo >> '" + folder + "/lookups'\n" + "while [ -d '" + folder +
                     "' ] && [ ! -e '" + folder + "/released' ]; do /bin/sleep 0.05; done\n" +
                     "echo bear.desktop\n");
    writeProgram(m_folder.filePath(QStringLiteral("xdg-open")),
                 "printf '%s\\n' \"$1\" >> '" + folder + "/opened'\n" + "exit " +
                     QByteArray::number(openerExitStatus) + "\n");
    qputenv("PATH", folder);
}

StandInOpener::~StandInOpener() {
    release();
    qputenv("PATH", m_path);
}

void StandInOpener::release() {
    QFile released(m_folder.filePath(QStringLiteral("released")));
    if (!released.open(QIODevice::WriteOnly))
        qFatal("cannot release the stand-in opener");
}

QList<QByteArray> StandInOpener::openedUrls() const {
    QList<QByteArray> urls = readFile(m_folder.filePath(QStringLiteral("opened"))).split('\n');
    urls.removeAll(QByteArray());
    return urls;
}

int StandInOpener::lookups() const {
    return int(readFile(m_folder.filePath(QStringLiteral("lookups"))).count('\n'));
}

} // namespace testsupport
