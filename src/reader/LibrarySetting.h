#pragma once

#include "platform/UserDefaults.h"
#include "reader/BearDatabase.h"

#include <QString>
#include <QStringList>

#include <optional>

// Bear's library as chosen in the settings: the path of a database.sqlite, kept with the other
// settings so that every start (the tray application, each command, the login item and the
// desktop entry's action) reads the same library unless told otherwise.
namespace librarysetting {

inline const QString key = QStringLiteral("bearDatabase");

// The path stored; none when no library was chosen (Bear's own place is used).
std::optional<QString> stored(const platform::UserDefaults &defaults);
// Stores the path, or forgets it (none: back to Bear's own place).
void store(platform::UserDefaults &defaults, const std::optional<QString> &path);
// Gives the stored path to the reader, below --database and LEDEBOARD_BEAR_DATABASE.
void apply(const platform::UserDefaults &defaults);
// The arguments that start Ledeboard on the library at `location` (for the login item): none
// where the settings lead there anyway.
QStringList startArguments(const BearDatabase::DatabaseLocation &location);

} // namespace librarysetting
