#pragma once

#include "story/EnumCases.h"
#include "story/NoteText.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QMetaType>
#include <QString>

#include <cstdint>
#include <optional>

enum class Status : std::uint8_t { notStarted, inProgress, completed };

template <> struct EnumCases<Status> {
    static constexpr std::array all{Status::notStarted, Status::inProgress, Status::completed};
    static constexpr std::array rawValues{"notStarted", "inProgress", "completed"};
    static constexpr std::array labels{"Not Started", "In Progress", "Completed"};
};

// The Bear tag text of a status, e.g. "#stories/in-progress".
QString tag(Status status);

// Bear stores dates as seconds since 2001-01-01 00:00:00 UTC.
inline constexpr qint64 bearReferenceDateUnixSeconds = 978307200;

// One story: a Bear note that carries a status tag. Identity is `id`; equality is all six fields.
struct StoryNote {
    QString id;
    QString title;
    NoteText text;
    double modified = 0.0; // seconds since 2001-01-01 00:00:00 UTC, at full precision
    Status status = Status::notStarted;
    std::optional<QString> beat;

    // The modification date, or an invalid QDateTime when `modified` is no date a calendar can
    // show: infinite, NaN, or more than 10,000 years from Bear's reference date.
    QDateTime modifiedDateTime() const;
    // Whether modifiedDateTime is valid, without making it.
    bool hasModifiedDate() const;

    // Texts compare up to canonical equivalence; `modified` exactly.
    friend bool operator==(const StoryNote &, const StoryNote &);
};

// Whether `a` was modified later than `b`. A NaN date is earlier than every other one, so that
// sorting by this order is well defined whatever Bear stored; infinities are later or earlier
// than every finite date.
bool modifiedLater(const StoryNote &a, const StoryNote &b);

// Over the six fields in declaration order; the status as its raw value, the beat as a presence
// flag followed by its text when present.
size_t qHash(const StoryNote &note, size_t seed = 0);

Q_DECLARE_METATYPE(StoryNote)
