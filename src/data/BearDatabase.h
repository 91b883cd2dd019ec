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

// Home directory + "/Library/Group Containers/9K33E3U3T4.net.shinyfrog.bear/Application
// Data/database.sqlite", computed on first use and kept for the life of the process.
QString databasePath();
// Points every later read at another library (the sample library, test fixtures).
void setDatabasePath(const QString &path);

Access checkAccess();
QList<StoryNote> loadNotes();
// The note's text, or none when the note is missing, the read fails or the stored bytes are not
// well-formed UTF-8 (a text decoded from them would not write the same bytes back).
std::optional<QString> fetchNoteText(const QString &noteId);
std::optional<QString> fetchTemplateText();

std::optional<QString> makeTemporaryCopy();
void removeTemporaryCopy(const QString &copiedMainFile);

} // namespace BearDatabase
