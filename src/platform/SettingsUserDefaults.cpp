#include "platform/SettingsUserDefaults.h"

#include "platform/PrivateFiles.h"

#include <QFileInfo>
#include <QVariant>

namespace platform {

SettingsUserDefaults::SettingsUserDefaults()
    : settings_(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Ledeboard"),
                QStringLiteral("Ledeboard")) {}

SettingsUserDefaults::SettingsUserDefaults(const QString &fileName)
    : settings_(fileName, QSettings::IniFormat) {}

std::optional<QString> SettingsUserDefaults::text(const QString &key) const {
    const QVariant value = settings_.value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<QByteArray> SettingsUserDefaults::data(const QString &key) const {
    const QVariant value = settings_.value(key);
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return value.toByteArray();
}

void SettingsUserDefaults::setText(const QString &key, const QString &value) {
    settings_.setValue(key, value);
    writePrivately();
}

void SettingsUserDefaults::setData(const QString &key, const QByteArray &value) {
    settings_.setValue(key, value);
    writePrivately();
}

// The file is made (mode 0600, in folders of mode 0700) before QSettings first writes it, so
// that its writes, which keep an existing file's mode, never leave it open to others.
void SettingsUserDefaults::writePrivately() {
    const QString file = settings_.fileName();
    if (!makePrivateFolders(QFileInfo(file).path()))
        makePrivateFile(file);
    settings_.sync();
}

QString SettingsUserDefaults::fileName() const {
    return settings_.fileName();
}

} // namespace platform
