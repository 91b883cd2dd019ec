/*
 * Scales a colour's opacity and picks the dot colour of a status.
 */
#include "settings/SystemColors.h"

#include "data/StoryNote.h"

QColor SystemColors::withOpacity(const QColor &color, double opacity) {
    QColor result = color;
    // Multiplies instead of replacing: alpha 0.5 with opacity 0.5 gives 0.25.
    result.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return result;
}

QColor SystemColors::statusDot(const QString &statusRawValue) {
    // An unknown raw value counts as notStarted and gets the grey dot.
    switch (fromRawValue<Status>(statusRawValue).value_or(Status::notStarted)) {
    case Status::inProgress:
        return systemOrange();
    case Status::completed:
        return systemGreen();
    case Status::notStarted:
        break;
    }
    return systemGray();
}
