#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform {

// The program's preferences store: text values and data (byte string) values by key. The two
// kinds stay distinct: a text stored where data is asked for reads as absent, and the other way
// round. Writes are not reported back; the store keeps what it can.
class UserDefaults {
public:
    virtual ~UserDefaults() = default;

    virtual std::optional<QString> text(const QString &key) const = 0;
    virtual std::optional<QByteArray> data(const QString &key) const = 0;
    virtual void setText(const QString &key, const QString &value) = 0;
    virtual void setData(const QString &key, const QByteArray &value) = 0;
};

// The user's own store, for organisation and application "Ledeboard" (on Linux the file
// $XDG_CONFIG_HOME/Ledeboard/Ledeboard.conf).
UserDefaults &standardUserDefaults();

} // namespace platform
