#include "dashboard/StoryListModel.h"

#include "dashboard/CardDate.h"
#include "data/StoryRules.h"

#include <QSet>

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
    const int before = count();

    QSet<QString> kept;
    for (const StoryNote &story : stories)
        kept.insert(story.id);
    for (int row = count() - 1; row >= 0; --row) {
        if (!kept.contains(m_stories.at(row).id)) {
            beginRemoveRows({}, row, row);
            m_stories.removeAt(row);
            endRemoveRows();
        }
    }

    for (int row = 0; row < stories.size(); ++row) {
        const StoryNote &wanted = stories.at(row);
        if (row < count() && m_stories.at(row).id == wanted.id) {
            if (!(m_stories.at(row) == wanted)) {
                m_stories[row] = wanted;
                emit dataChanged(index(row), index(row));
            }
            continue;
        }
        int from = -1;
        for (int other = row + 1; other < count(); ++other) {
            if (m_stories.at(other).id == wanted.id) {
                from = other;
                break;
            }
        }
        if (from >= 0) {
            beginMoveRows({}, from, from, {}, row);
            m_stories.move(from, row);
            endMoveRows();
            if (!(m_stories.at(row) == wanted)) {
                m_stories[row] = wanted;
                emit dataChanged(index(row), index(row));
            }
        } else {
            beginInsertRows({}, row, row);
            m_stories.insert(row, wanted);
            endInsertRows();
        }
    }

    // Only reachable with repeated ids in the old list: drop what is left over.
    if (count() > stories.size()) {
        beginRemoveRows({}, static_cast<int>(stories.size()), count() - 1);
        m_stories.resize(stories.size());
        endRemoveRows();
    }

    if (count() != before)
        emit countChanged();
}
