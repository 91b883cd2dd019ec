#include "platform/SettingsUserDefaults.h"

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
    settings_.sync();
}

void SettingsUserDefaults::setData(const QString &key, const QByteArray &value) {
    settings_.setValue(key, value);
    settings_.sync();
}

QString SettingsUserDefaults::fileName() const {
    return settings_.fileName();
}

} // namespace platform
