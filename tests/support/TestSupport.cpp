#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace testsupport {

QString sandboxHome() {
    return QDir::homePath();
}

QString sandboxTemp() {
    return QStandardPaths::writableLocation(QStandardPaths::TempLocation);
}

QStringList temporaryCopyFolders() {
    return QDir(sandboxTemp())
        .entryList({QStringLiteral("ledeboard-*")},
                   QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QByteArray fileFingerprint(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    const qint64 mtime =
        QFileInfo(path).fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch();
    return hash.result().toHex() + ':' + QByteArray::number(mtime);
}

} // namespace testsupport
