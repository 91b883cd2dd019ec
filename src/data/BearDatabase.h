#pragma once

#include "data/StoryNote.h"

#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

// The only place where Bear's data is read: every read works on a fresh private copy of Bear's
// SQLite database, which is removed again before the call returns. Failures are values.
namespace BearDatabase {
Q_NAMESPACE

enum class Access : std::uint8_t { available, notInstalled, accessDenied };
Q_ENUM_NS(Access)

// The environment variable that points Ledeboard at a Bear database kept elsewhere.
inline constexpr char databaseVariable[] = "LEDEBOARD_BEAR_DATABASE";

// The path set with setDatabasePath, else the one in LEDEBOARD_BEAR_DATABASE (when not empty),
// else Bear's own: home directory + "/Library/Group Containers/9K33E3U3T4.net.shinyfrog.bear/
// Application Data/database.sqlite". The variable and the home directory are read on first use
// and kept for the life of the process.
QString databasePath();
// The path chosen instead of Bear's own (setDatabasePath or the environment), if any.
std::optional<QString> chosenDatabasePath();
// Points every later read at another library (--database, the sample library, test fixtures).
void setDatabasePath(const QString &path);

Access checkAccess();
QList<StoryNote> loadNotes();
std::optional<QString> fetchNoteText(const QString &noteId);
std::optional<QString> fetchTemplateText();

std::optional<QString> makeTemporaryCopy();
void removeTemporaryCopy(const QString &copiedMainFile);

} // namespace BearDatabase
