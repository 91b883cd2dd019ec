#pragma once

#include "story/StoryNote.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// Pure functions that turn a note's title and text into a story's title, status and beat.
// Comparisons are exact and case-sensitive, with canonically equivalent texts equal.

std::optional<Status> detectStatus(const QString &text);
std::optional<QString> parseBeat(const QString &text);
QString deriveTitle(const QString &bearTitle, const QString &text);
// Bear's title, trimmed, when it is the story's title whatever the text holds.
std::optional<QString> ownTitle(const QString &bearTitle);
bool isMetadataLine(QStringView line);
QString beatLabel(const QString &beat);

// The 11 built-in beats, in their fixed order.
const QStringList &defaultBeats();
