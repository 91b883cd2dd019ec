#pragma once

#include "platform/UserDefaults.h"

namespace platform {

// A store that holds nothing: every read is absent and every write is dropped.
class RefusingUserDefaults final : public UserDefaults {
public:
    std::optional<QString> text(const QString &) const override { return std::nullopt; }
    std::optional<QByteArray> data(const QString &) const override { return std::nullopt; }
    void setText(const QString &, const QString &) override {}
    void setData(const QString &, const QByteArray &) override {}
};

} // namespace platform
