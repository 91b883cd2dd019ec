/*
 * Scans a process's status file for the line that starts with a given name and converts its
 * figure.
 */
#include "ProcStatus.h"

#include <QByteArray>
#include <QFile>

namespace bench {

double statusMb(const QString &statusFile, const char *field) {
    QFile status(statusFile);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray name(field);
    for (const QByteArray &line : status.readAll().split('\n')) {
        // From "VmRSS:   20480 kB" the name and the spaces are cut, 20480 is read, and the result
        // is 20.
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

} // namespace bench
