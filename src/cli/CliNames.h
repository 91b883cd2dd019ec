#pragma once

#include "story/StoryNote.h"

#include <QString>
#include <QStringList>

#include <optional>

// What a person types for a status, a beat or a command, matched to what it names.
namespace cli {

// The status that `text` names, in any case: its raw value ("inProgress"), its name in Bear's
// tag ("in-progress") or its label ("In Progress", which `list` prints).
std::optional<Status> statusNamed(const QString &text);

// The beats of `known` that `typed` names: the one it equals (up to canonical equivalence);
// otherwise every beat it equals ignoring case, as each is written in `known`. None when it
// names no beat, several when only the case tells them apart.
QStringList beatsNamed(const QString &typed, const QStringList &known);

// The name of `names` that `typed` most likely misspells: one or two letters added, left out,
// changed or swapped, or the start of exactly one name. None when no name is that close.
std::optional<QString> closestName(const QString &typed, const QStringList &names);

} // namespace cli
