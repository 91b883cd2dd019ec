/*
 * Carries the library path between the settings, the reader and the arguments of a new process.
 */
#include "reader/LibrarySetting.h"

namespace librarysetting {

std::optional<QString> stored(const platform::UserDefaults &defaults) {
    std::optional<QString> path = defaults.text(key);
    if (path && path->isEmpty())
        return std::nullopt;
    return path;
}

void store(platform::UserDefaults &defaults, const std::optional<QString> &path) {
    // No path goes in as empty text, which stored() reads back as none.
    defaults.setText(key, path.value_or(QString()));
}

void apply(const platform::UserDefaults &defaults) {
    BearDatabase::setSettingDatabasePath(stored(defaults));
}

QStringList startArguments(const BearDatabase::DatabaseLocation &location) {
    switch (location.source) {
    case BearDatabase::PathSource::sample:
        return {QStringLiteral("--demo")};
    // These two sources lie outside the settings, so a later start needs the path as an argument.
    case BearDatabase::PathSource::option:
    case BearDatabase::PathSource::environment:
        return {QStringLiteral("--database"), location.path};
    case BearDatabase::PathSource::setting:
    case BearDatabase::PathSource::bear:
        break;
    }
    return {};
}

} // namespace librarysetting
