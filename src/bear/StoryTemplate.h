#pragma once

#include "data/StoryNote.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace BearService {

// Used when Bear holds no note titled "Story Slug".
extern const QString builtInTemplate;

// The text of a new note: the template with its heading, date, status and beat lines filled in.
// The date is `now` in the user's locale and time zone ("d MMM yyyy 'at' h:mm a").
QString buildStoryText(const QString &templateText, const QString &slug, Status status,
                       const std::optional<QString> &beat,
                       const QDateTime &now = QDateTime::currentDateTime());

} // namespace BearService
