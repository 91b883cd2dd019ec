#pragma once

#include "data/EnumCases.h"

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
    QString text;
    double modified = 0.0; // seconds since 2001-01-01 00:00:00 UTC, at full precision
    Status status = Status::notStarted;
    std::optional<QString> beat;

    QDateTime modifiedDateTime() const;

    // Texts compare up to canonical equivalence; `modified` exactly.
    friend bool operator==(const StoryNote &, const StoryNote &);
};

// Over the six fields in declaration order; the status as its raw value, the beat as a presence
// flag followed by its text when present.
size_t qHash(const StoryNote &note, size_t seed = 0);

Q_DECLARE_METATYPE(StoryNote)
