#pragma once

#include "story/StoryNote.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

#include <vector>

// The stories a dashboard lists, one row per story, keyed by the story's id: when the list is
// replaced, rows of stories that stay keep their identity (they move or change in place), so
// their cards keep theirs. Stories that leave or arrive next to each other leave or arrive as
// one run of rows; of the stories that stay, the fewest move. A replacement that would shift a
// long list's rows too many times (many scattered runs or moves) starts over instead (a reset);
// the same list given again (shared, as the model hands out its kept lists) changes nothing.
class StoryListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by DashboardController")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        TitleRole,
        StatusRole,      // raw value
        StatusLabelRole, // "In Progress"
        BeatRole,        // beat name, empty when none
        BeatLabelRole,   // display form of the beat, empty when none
        DateTextRole,    // abbreviated month and day in the user's locale
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(m_stories.size()); }
    const QList<StoryNote> &stories() const { return m_stories; }

    void setStories(const QList<StoryNote> &stories);

signals:
    void countChanged();

private:
    // The steps of a replacement that keeps rows, in this order, over the rows from `start` on
    // (those before it, and as many at the end, hold the same stories in both lists): the rows
    // flagged are removed in runs; the rows left, whose new rows are `targets`, are brought into
    // the new order by moving those not `staying`; then the stories that arrive are inserted in
    // runs and the rows whose cards would show something else change.
    void removeFlaggedRows(qsizetype start, const std::vector<bool> &removed);
    void reorderRows(qsizetype start, std::vector<qsizetype> targets,
                     const std::vector<bool> &staying);
    void insertArrivingRows(const QList<StoryNote> &stories, qsizetype start,
                            const std::vector<bool> &arrives);

    QList<StoryNote> m_stories;
};
