#pragma once

#include "data/StoryNote.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

// What the command-line tool prints, as UTF-8 bytes ending in a line feed (nothing at all for an
// empty readable list).
namespace cli {

// One line per story: status label, local date and time, beat label ("-" without a beat) and
// title, in aligned columns.
QByteArray storiesAsText(const QList<StoryNote> &stories);

// A JSON array of objects with the members id, title, status (raw value), beat (text or null)
// and modified (Bear's seconds since 2001-01-01 00:00:00 UTC, written so that it reads back as
// the same double), in that order.
QByteArray storiesAsJson(const QList<StoryNote> &stories);

QByteArray beatsAsText(const QStringList &beats);
QByteArray beatsAsJson(const QStringList &beats);

} // namespace cli
