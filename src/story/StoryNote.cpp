/*
 * Gives a status its tag, converts and orders modification dates, and compares and hashes whole
 * notes. Equality and qHash must change together: equality takes canonically equivalent texts as
 * equal, so the hash is made from their normalized forms to come out the same for equal notes.
 */
#include "story/StoryNote.h"

#include "story/UnicodeText.h"

#include <QTimeZone>

#include <cmath>

QString tag(Status status) {
    switch (status) {
    case Status::notStarted:
        return QStringLiteral("#stories/not-started");
    case Status::inProgress:
        return QStringLiteral("#stories/in-progress");
    case Status::completed:
        return QStringLiteral("#stories/completed");
    }
    return {};
}

bool StoryNote::hasModifiedDate() const {
    // 10,000 Gregorian years of seconds; the test is false for NaN.
    constexpr double shownRange = 10000 * 365.2425 * 86400;
    return std::fabs(modified) <= shownRange;
}

QDateTime StoryNote::modifiedDateTime() const {
    if (!hasModifiedDate())
        return {};
    // A `modified` of 0.5 gives 978307200.5 seconds, hence 978307200500 ms. The range check above
    // keeps the product far inside qint64.
    const double msecs = (double(bearReferenceDateUnixSeconds) + modified) * 1000.0;
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(msecs)), QTimeZone::utc());
}

bool modifiedLater(const StoryNote &a, const StoryNote &b) {
    // A NaN `b` is earlier than any `a` that is a number, and two NaNs tie. When only `a` is NaN,
    // the comparison below is false.
    if (std::isnan(b.modified))
        return !std::isnan(a.modified);
    return a.modified > b.modified;
}

bool operator==(const StoryNote &a, const StoryNote &b) {
    using unicodetext::equivalent;
    return equivalent(a.id, b.id) && equivalent(a.title, b.title) &&
           (a.text.utf8() == b.text.utf8() || equivalent(a.text.toString(), b.text.toString())) &&
           a.modified == b.modified && a.status == b.status &&
           a.beat.has_value() == b.beat.has_value() && (!a.beat || equivalent(*a.beat, *b.beat));
}

size_t qHash(const StoryNote &note, size_t seed) {
    using unicodetext::normalized;
    QtPrivate::QHashCombine combine;
    seed = combine(seed, normalized(note.id));
    seed = combine(seed, normalized(note.title));
    seed = combine(seed, normalized(note.text.toString()));
    seed = combine(seed, note.modified);
    seed = combine(seed, rawValue(note.status));
    // The flag sets a missing beat apart from an empty one.
    seed = combine(seed, note.beat.has_value() ? 1 : 0);
    if (note.beat)
        seed = combine(seed, normalized(*note.beat));
    return seed;
}
