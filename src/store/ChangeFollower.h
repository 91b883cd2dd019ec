#pragma once

#include <QObject>
#include <QSet>

#include <memory>

class LedeboardModel;
class QuietPeriod;

// Keeps the stories in step with Bear while a dashboard is on screen: once Bear's files have
// been quiet for a moment after a change, one refresh reads them, however many writes came
// before; while Bear never stops writing, a refresh still comes every few seconds. While no
// dashboard is on screen a change starts nothing: showing a dashboard refreshes, and that read
// finds the files changed.
class ChangeFollower : public QObject {
    Q_OBJECT

public:
    // Follows with a quiet period of 300 ms that lasts at most 2 s.
    explicit ChangeFollower(LedeboardModel &model, QObject *parent = nullptr);
    ChangeFollower(LedeboardModel &model, std::unique_ptr<QuietPeriod> quiet,
                   QObject *parent = nullptr);
    ~ChangeFollower() override;

    // Whether `dashboard` (a popover or a window) is on screen now.
    void setDashboardVisible(const QObject *dashboard, bool visible);

public slots:
    // Bear wrote its database or its log.
    void libraryChanged();

private:
    LedeboardModel &m_model;
    std::unique_ptr<QuietPeriod> m_quiet;
    QSet<const QObject *> m_visible;
};
