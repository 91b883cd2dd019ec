#pragma once

#include "story/StoryNote.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace BearService {

// Used when Bear holds no note titled "Story Slug".
extern const QString builtInTemplate;

// The text of a new note: the template with its heading, date, status and beat lines filled in.
// The date is `now` ("d MMM yyyy 'at' h:mm a") in the locale that governs dates (LC_ALL, else
// LC_TIME, else LANG) and the time zone as the C library resolves it (TZ, POSIX rules included).
QString buildStoryText(const QString &templateText, const QString &slug, Status status,
                       const std::optional<QString> &beat,
                       const QDateTime &now = QDateTime::currentDateTime());

} // namespace BearService
