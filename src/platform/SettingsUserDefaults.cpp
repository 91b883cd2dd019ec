#include "platform/SettingsUserDefaults.h"

#include "platform/PrivateFiles.h"

#include <QFileInfo>
#include <QVariant>

namespace platform {

SettingsUserDefaults::SettingsUserDefaults()
    : m_settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Ledeboard"),
                 QStringLiteral("Ledeboard")) {}

SettingsUserDefaults::SettingsUserDefaults(const QString &fileName)
    : m_settings(fileName, QSettings::IniFormat) {}

std::optional<QString> SettingsUserDefaults::text(const QString &key) const {
    const QVariant value = m_settings.value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<QByteArray> SettingsUserDefaults::data(const QString &key) const {
    const QVariant value = m_settings.value(key);
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return value.toByteArray();
}

void SettingsUserDefaults::setText(const QString &key, const QString &value) {
    m_settings.setValue(key, value);
    writePrivately();
}

void SettingsUserDefaults::setData(const QString &key, const QByteArray &value) {
    m_settings.setValue(key, value);
    writePrivately();
}

// The file is made (mode 0600, in folders of mode 0700) before QSettings first writes it, so
// that its writes, which keep an existing file's mode, never leave it open to others.
void SettingsUserDefaults::writePrivately() {
    const QString file = m_settings.fileName();
    if (!makePrivateFolders(QFileInfo(file).path()))
        makePrivateFile(file);
    m_settings.sync();
}

QString SettingsUserDefaults::fileName() const {
    return m_settings.fileName();
}

} // namespace platform
