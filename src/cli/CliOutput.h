#pragma once

#include "story/StoryNote.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

// What the command-line tool prints, as UTF-8 bytes ending in a line feed (nothing at all for an
// empty readable list).
namespace cli {

// One line per story, columns separated by a tab: id, status label, local date and time, beat
// as `beats` lists it ("-" without a beat) and title (its line breaks and tabs turned into
// spaces).
QByteArray storiesAsText(const QList<StoryNote> &stories);

// The same columns for a person at a terminal: a header line (ID, STATUS, MODIFIED, BEAT,
// TITLE), then each column padded to its widest entry in terminal cells, two spaces apart; the
// title, last, is not padded. Nothing at all for no stories.
QByteArray storiesAsColumns(const QList<StoryNote> &stories);

// `modified` (Bear's seconds since 2001-01-01 00:00:00 UTC) as an ISO 8601 UTC timestamp, with
// as many decimals of the second as the stored number has: "2024-01-15T08:26:40.1Z".
QString isoTimestamp(double modified);

// A JSON array of objects with the members id, title, status (raw value), beat (text or null)
// and modified (isoTimestamp), in that order.
QByteArray storiesAsJson(const QList<StoryNote> &stories);

QByteArray beatsAsText(const QStringList &beats);
QByteArray beatsAsJson(const QStringList &beats);

} // namespace cli
