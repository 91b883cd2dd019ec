#pragma once

#include "platform/UserDefaults.h"

#include <QHash>
#include <QSettings>
#include <QVariant>

#include <memory>

namespace platform {

// User defaults kept by QSettings in an INI file. Text is stored as a plain string, data as
// "@ByteArray(...)", so the two kinds read back distinguishably. Every write is synced at once.
// Something other than a regular file in the file's place (a FIFO, a socket, a folder, a
// symbolic link) is never opened: the store then starts from the defaults, keeps its values in
// memory only and says so once on standard error.
class SettingsUserDefaults final : public UserDefaults {
public:
    // The user's store for organisation and application "Ledeboard", in
    // $XDG_CONFIG_HOME/Ledeboard/Ledeboard.conf (~/.config when the variable is not set).
    SettingsUserDefaults();
    // A store in the given INI file.
    explicit SettingsUserDefaults(const QString &fileName);

    std::optional<QString> text(const QString &key) const override;
    std::optional<QByteArray> data(const QString &key) const override;
    void setText(const QString &key, const QString &value) override;
    void setData(const QString &key, const QByteArray &value) override;

    QString fileName() const;
    // Whether values are kept in the file (false when something else is in its place).
    bool keepsFile() const { return m_settings != nullptr; }

private:
    QVariant value(const QString &key) const;
    void setValue(const QString &key, const QVariant &value);

    QString m_fileName;
    std::unique_ptr<QSettings> m_settings;
    QHash<QString, QVariant> m_inMemory;
};

} // namespace platform
