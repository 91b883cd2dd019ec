#include "platform/SettingsUserDefaults.h"

#include "platform/PrivateFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

namespace platform {
namespace {

// Whether `path` is a regular file, or nothing yet: anything else there (a FIFO would block
// the reading of it, a link would have the writing go elsewhere) is left alone.
bool isRegularFileOrMissing(const QString &path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return errno == ENOENT;
    return S_ISREG(info.st_mode);
}

QString userSettingsFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Ledeboard/Ledeboard.conf");
}

} // namespace

SettingsUserDefaults::SettingsUserDefaults() : SettingsUserDefaults(userSettingsFile()) {}

SettingsUserDefaults::SettingsUserDefaults(const QString &fileName) : m_fileName(fileName) {
    if (isRegularFileOrMissing(fileName)) {
        m_settings = std::make_unique<QSettings>(fileName, QSettings::IniFormat);
        return;
    }
    std::fprintf(stderr,
                 "ledeboard: %s is not a regular file; the settings start from the defaults "
                 "and are not kept\n",
                 qPrintable(fileName));
}

QVariant SettingsUserDefaults::value(const QString &key) const {
    return m_settings ? m_settings->value(key) : m_inMemory.value(key);
}

void SettingsUserDefaults::setValue(const QString &key, const QVariant &value) {
    if (!m_settings) {
        m_inMemory.insert(key, value);
        return;
    }
    m_settings->setValue(key, value);
    // The file is made (mode 0600, in folders of mode 0700) before QSettings first writes it,
    // so that its writes, which keep an existing file's mode, never leave it open to others.
    if (!makePrivateFolders(QFileInfo(m_fileName).path()))
        makePrivateFile(m_fileName);
    // Something put in the file's place since is not written through.
    if (isRegularFileOrMissing(m_fileName))
        m_settings->sync();
}

std::optional<QString> SettingsUserDefaults::text(const QString &key) const {
    const QVariant stored = value(key);
    if (stored.typeId() != QMetaType::QString)
        return std::nullopt;
    return stored.toString();
}

std::optional<QByteArray> SettingsUserDefaults::data(const QString &key) const {
    const QVariant stored = value(key);
    if (stored.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return stored.toByteArray();
}

void SettingsUserDefaults::setText(const QString &key, const QString &value) {
    setValue(key, value);
}

void SettingsUserDefaults::setData(const QString &key, const QByteArray &value) {
    setValue(key, value);
}

QString SettingsUserDefaults::fileName() const {
    return m_fileName;
}

} // namespace platform
