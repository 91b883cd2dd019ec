#pragma once

#include "data/StoryNote.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The stories a dashboard lists, one row per story, keyed by the story's id: when the list is
// replaced, rows of stories that stay keep their identity (they move or change in place), so
// their cards keep theirs.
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
    QList<StoryNote> m_stories;
};
