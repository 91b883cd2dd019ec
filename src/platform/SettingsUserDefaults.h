#pragma once

#include "platform/UserDefaults.h"

#include <QSettings>

namespace platform {

// User defaults kept by QSettings in an INI file. Text is stored as a plain string, data as
// "@ByteArray(...)", so the two kinds read back distinguishably. Every write is synced at once.
class SettingsUserDefaults final : public UserDefaults {
public:
    // The user's store for organisation and application "Ledeboard".
    SettingsUserDefaults();
    // A store in the given INI file.
    explicit SettingsUserDefaults(const QString &fileName);

    std::optional<QString> text(const QString &key) const override;
    std::optional<QByteArray> data(const QString &key) const override;
    void setText(const QString &key, const QString &value) override;
    void setData(const QString &key, const QByteArray &value) override;

    QString fileName() const;

private:
    void writePrivately();

    QSettings m_settings;
};

} // namespace platform
