#include "dashboard/StoryListModel.h"

#include "dashboard/CardDate.h"
#include "story/StoryRules.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

// A replacement costs about the rows it shifts: each run of rows removed or inserted and each
// row moved shifts the rows after it. Beyond this many shifted rows a reset is cheaper.
constexpr qsizetype shiftBudget = qsizetype(1) << 21;

// Whether a card shows the same for both stories (the text is not shown).
bool sameShown(const StoryNote &a, const StoryNote &b) {
    const bool sameDate =
        a.modified == b.modified || (std::isnan(a.modified) && std::isnan(b.modified));
    return a.id == b.id && a.title == b.title && sameDate && a.status == b.status &&
           a.beat == b.beat;
}

// Which of `values` (distinct) form one of their longest increasing subsequences.
std::vector<bool> longestIncreasing(const std::vector<qsizetype> &values) {
    // tails[k]: where the increasing run of length k + 1 with the smallest last value ends.
    std::vector<size_t> tails;
    std::vector<qsizetype> previous(values.size(), -1);
    for (size_t i = 0; i < values.size(); ++i) {
        const auto at =
            std::lower_bound(tails.begin(), tails.end(), values[i],
                             [&](size_t tail, qsizetype v) { return values[tail] < v; });
        if (at != tails.begin())
            previous[i] = qsizetype(*(at - 1));
        if (at == tails.end())
            tails.push_back(i);
        else
            *at = i;
    }
    std::vector<bool> in(values.size(), false);
    for (qsizetype i = tails.empty() ? -1 : qsizetype(tails.back()); i >= 0;
         i = previous[size_t(i)])
        in[size_t(i)] = true;
    return in;
}

qsizetype runs(const std::vector<bool> &flags) {
    qsizetype count = 0;
    for (size_t i = 0; i < flags.size(); ++i)
        count += flags[i] && (i == 0 || !flags[i - 1]);
    return count;
}

} // namespace

int StoryListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant StoryListModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const StoryNote &story = m_stories.at(index.row());
    switch (role) {
    case IdRole:
        return story.id;
    case Qt::DisplayRole:
    case TitleRole:
        return story.title;
    case StatusRole:
        return rawValue(story.status);
    case StatusLabelRole:
        return label(story.status);
    case BeatRole:
        return story.beat.value_or(QString());
    case BeatLabelRole:
        return story.beat ? beatLabel(*story.beat) : QString();
    case DateTextRole:
        return cardDateText(story.modifiedDateTime());
    default:
        return {};
    }
}

QHash<int, QByteArray> StoryListModel::roleNames() const {
    return {{IdRole, "storyId"},       {TitleRole, "title"},
            {StatusRole, "status"},    {StatusLabelRole, "statusLabel"},
            {BeatRole, "beat"},        {BeatLabelRole, "beatLabel"},
            {DateTextRole, "dateText"}};
}

void StoryListModel::setStories(const QList<StoryNote> &stories) {
    // The same list again: nothing changed.
    if (stories.isSharedWith(m_stories))
        return;
    const qsizetype before = count();
    if (m_stories.isEmpty() || stories.isEmpty()) {
        if (!m_stories.isEmpty()) {
            beginRemoveRows({}, 0, count() - 1);
            m_stories = stories;
            endRemoveRows();
        } else if (!stories.isEmpty()) {
            beginInsertRows({}, 0, int(stories.size()) - 1);
            m_stories = stories;
            endInsertRows();
        }
        if (count() != before)
            emit countChanged();
        return;
    }

    // Rows at the start and at the end that hold the same stories in both lists stay where they
    // are: a read changes a few stories of a long list, so only the rows between are matched.
    const qsizetype common = std::min(m_stories.size(), stories.size());
    qsizetype start = 0;
    while (start < common && m_stories.at(start).id == stories.at(start).id)
        ++start;
    qsizetype end = 0;
    while (end < common - start &&
           m_stories.at(count() - 1 - end).id == stories.at(stories.size() - 1 - end).id)
        ++end;
    const qsizetype oldMiddle = count() - start - end;
    const qsizetype newMiddle = stories.size() - start - end;

    // The k-th row of an id stays as the k-th row of that id in the new list. `unmatched` holds,
    // per id, the first new row not yet matched; `nextSame` the next new row of the same id.
    // Rows are counted from `start`.
    std::vector<qsizetype> nextSame(size_t(newMiddle), -1);
    QHash<QString, qsizetype> unmatched;
    unmatched.reserve(newMiddle);
    for (qsizetype row = newMiddle - 1; row >= 0; --row) {
        const auto found = unmatched.find(stories.at(start + row).id);
        if (found == unmatched.end()) {
            unmatched.insert(stories.at(start + row).id, row);
        } else {
            nextSame[size_t(row)] = *found;
            *found = row;
        }
    }
    std::vector<bool> removed(size_t(oldMiddle), false);
    std::vector<bool> arrives(size_t(newMiddle), true);
    std::vector<qsizetype> targets;
    targets.reserve(size_t(std::min(oldMiddle, newMiddle)));
    for (qsizetype row = 0; row < oldMiddle; ++row) {
        const auto found = unmatched.find(m_stories.at(start + row).id);
        if (found == unmatched.end() || *found < 0) {
            removed[size_t(row)] = true;
            continue;
        }
        targets.push_back(*found);
        arrives[size_t(*found)] = false;
        *found = nextSame[size_t(*found)];
    }
    const std::vector<bool> staying = longestIncreasing(targets);

    const qsizetype moves = qsizetype(std::count(staying.begin(), staying.end(), false));
    const qsizetype shifts =
        (runs(removed) + runs(arrives) + moves) * std::max(m_stories.size(), stories.size());
    if (shifts > shiftBudget) {
        beginResetModel();
        m_stories = stories;
        endResetModel();
    } else {
        removeFlaggedRows(start, removed);
        reorderRows(start, std::move(targets), staying);
        insertArrivingRows(stories, start, arrives);
    }
    if (count() != before)
        emit countChanged();
}

void StoryListModel::removeFlaggedRows(qsizetype start, const std::vector<bool> &removed) {
    for (qsizetype last = qsizetype(removed.size()) - 1; last >= 0; --last) {
        if (!removed[size_t(last)])
            continue;
        qsizetype first = last;
        while (first > 0 && removed[size_t(first - 1)])
            --first;
        beginRemoveRows({}, int(start + first), int(start + last));
        m_stories.remove(start + first, last - first + 1);
        endRemoveRows();
        last = first;
    }
}

void StoryListModel::reorderRows(qsizetype start, std::vector<qsizetype> targets,
                                 const std::vector<bool> &staying) {
    // Each row that moves goes right after the row that precedes it in the new order, in that
    // order: then the rows placed so far, those that stay included, are in the new order.
    std::vector<qsizetype> ordered = targets;
    std::sort(ordered.begin(), ordered.end());
    std::vector<qsizetype> moving;
    for (size_t i = 0; i < targets.size(); ++i) {
        if (!staying[i])
            moving.push_back(targets[i]);
    }
    std::sort(moving.begin(), moving.end());
    const auto rowOf = [&targets](qsizetype target) {
        return qsizetype(std::find(targets.begin(), targets.end(), target) - targets.begin());
    };
    for (const qsizetype target : moving) {
        const qsizetype from = rowOf(target);
        const auto at = std::lower_bound(ordered.begin(), ordered.end(), target);
        const qsizetype before = at == ordered.begin() ? 0 : rowOf(*(at - 1)) + 1;
        if (before == from || before == from + 1)
            continue;
        const qsizetype to = before > from ? before - 1 : before;
        beginMoveRows({}, int(start + from), int(start + from), {}, int(start + before));
        m_stories.move(start + from, start + to);
        targets.erase(targets.begin() + from);
        targets.insert(targets.begin() + to, target);
        endMoveRows();
    }
}

void StoryListModel::insertArrivingRows(const QList<StoryNote> &stories, qsizetype start,
                                        const std::vector<bool> &arrives) {
    const auto arriving = [&](qsizetype row) {
        return row >= start && row - start < qsizetype(arrives.size()) &&
               arrives[size_t(row - start)];
    };
    std::vector<bool> changed(size_t(stories.size()), false);
    for (qsizetype row = 0; row < stories.size();) {
        if (!arriving(row)) {
            changed[size_t(row)] = !sameShown(m_stories.at(row), stories.at(row));
            ++row;
            continue;
        }
        qsizetype end = row;
        while (end < stories.size() && arriving(end))
            ++end;
        beginInsertRows({}, int(row), int(end) - 1);
        m_stories.insert(row, end - row, StoryNote());
        std::copy(stories.begin() + row, stories.begin() + end, m_stories.begin() + row);
        endInsertRows();
        row = end;
    }
    // Row for row the same stories now: the list shares the new one's storage.
    m_stories = stories;
    for (qsizetype row = 0; row < stories.size(); ++row) {
        if (!changed[size_t(row)])
            continue;
        qsizetype last = row;
        while (last + 1 < stories.size() && changed[size_t(last + 1)])
            ++last;
        emit dataChanged(index(int(row)), index(int(last)));
        row = last;
    }
}
