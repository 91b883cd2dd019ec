/*
 * Matches typed words to statuses, beats and command names. Statuses and beats must match but for
 * case, beats by Unicode rules; closestName alone tolerates misspellings, through an edit
 * distance.
 */
#include "cli/CliNames.h"

#include "story/UnicodeText.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace cli {
namespace {

QString folded(const QString &text) {
    return unicodetext::normalized(unicodetext::toLower(text));
}

// Letters added, left out, changed, or two neighbours swapped, to make `a` into `b`.
qsizetype editDistance(QStringView a, QStringView b) {
    const qsizetype columns = b.size() + 1;
    // Cell (i, j) holds the cost of turning the first i letters of `a` into the first j of `b`.
    std::vector<qsizetype> distance(size_t((a.size() + 1) * columns));
    const auto at = [&](qsizetype i, qsizetype j) -> qsizetype & {
        return distance[size_t(i * columns + j)];
    };
    for (qsizetype i = 0; i <= a.size(); ++i)
        at(i, 0) = i;
    for (qsizetype j = 0; j <= b.size(); ++j)
        at(0, j) = j;
    for (qsizetype i = 1; i <= a.size(); ++i) {
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const qsizetype changed = a[i - 1] == b[j - 1] ? 0 : 1;
            at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + changed});
            // Counts a swap as one step: "lsit" is 1 from "list", not 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
        }
    }
    return at(a.size(), b.size());
}

} // namespace

std::optional<Status> statusNamed(const QString &text) {
    const QString typed = text.toLower();
    for (const Status status : allCases<Status>()) {
        // Without a "/" lastIndexOf gives -1, so mid(0) keeps the whole tag.
        const QString tagText = tag(status);
        const QStringList names{rawValue(status), tagText.mid(tagText.lastIndexOf(u'/') + 1),
                                label(status)};
        if (std::any_of(names.begin(), names.end(),
                        [&typed](const QString &name) { return name.toLower() == typed; }))
            return status;
    }
    return std::nullopt;
}

QStringList beatsNamed(const QString &typed, const QStringList &known) {
    const auto same = std::find_if(known.begin(), known.end(), [&typed](const QString &beat) {
        return unicodetext::equivalent(beat, typed);
    });
    // An exact match wins even if another beat differs from it only in case.
    if (same != known.end())
        return {*same};
    const QString typedFolded = folded(typed);
    QStringList named;
    for (const QString &beat : known) {
        if (folded(beat) == typedFolded)
            named.append(beat);
    }
    return named;
}

std::optional<QString> closestName(const QString &typed, const QStringList &names) {
    if (typed.isEmpty())
        return std::nullopt;
    const QString lower = typed.toLower();
    std::optional<QString> closest;
    // Admits distances up to 2; the strict comparison below keeps the earlier name on a tie.
    qsizetype closestDistance = 3;
    for (const QString &name : names) {
        const qsizetype distance = editDistance(lower, name);
        // The second condition rejects a name when the edits number as many as its letters.
        if (distance < closestDistance && distance < name.size()) {
            closest = name;
            closestDistance = distance;
        }
    }
    if (closest)
        return closest;
    // "cap" is 4 letters short of "capture", too far for the loop above, but starts only that
    // command.
    QStringList starting;
    std::copy_if(names.begin(), names.end(), std::back_inserter(starting),
                 [&lower](const QString &name) { return name.startsWith(lower); });
    return starting.size() == 1 ? std::optional(starting.first()) : std::nullopt;
}

} // namespace cli
