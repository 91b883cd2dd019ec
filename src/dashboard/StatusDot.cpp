/*
 * Picks a dot's colour from a status's raw text, unknown text counting as not started.
 */
#include "dashboard/StatusDot.h"

#include "story/StoryNote.h"
#include "ui/SystemColors.h"

QColor StatusDot::color(const QString &statusRawValue) {
    switch (fromRawValue<Status>(statusRawValue).value_or(Status::notStarted)) {
    case Status::inProgress:
        return SystemColors::systemOrange();
    case Status::completed:
        return SystemColors::systemGreen();
    // Leaves the switch for the gray return below.
    case Status::notStarted:
        break;
    }
    return SystemColors::systemGray();
}
