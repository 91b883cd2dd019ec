#pragma once

#include <QDateTime>
#include <QString>

// A card's date: abbreviated month and day number in the user's locale and time zone, from the
// locale's own pattern for the "MMMd" skeleton ("Mar 5" in en_US, "5. März" in de_DE); empty for
// an invalid moment (no date).
QString cardDateText(const QDateTime &moment);
// The same for an explicit ICU locale name such as "de_DE".
QString cardDateText(const QDateTime &moment, const QString &localeName);
