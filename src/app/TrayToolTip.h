#pragma once

#include "story/StoryNote.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class LedeboardModel;
class QSystemTrayIcon;

// How many stories are in progress and how many not started.
struct StoryCounts {
    qsizetype inProgress = 0;
    qsizetype notStarted = 0;
};

StoryCounts storyCounts(const QList<StoryNote> &stories);

// "Ledeboard — 3 in progress, 1 not started"; just "Ledeboard" when there are no counts to tell.
QString trayToolTip(const std::optional<StoryCounts> &counts);

// Keeps the tray icon's tooltip telling the counts of the whole library after every read of
// Bear's data: the program's name alone until a read of the library in use has succeeded and
// while the data cannot be read.
class TrayToolTip : public QObject {
    Q_OBJECT

public:
    TrayToolTip(LedeboardModel &model, QSystemTrayIcon &icon, QObject *parent = nullptr);

private:
    void update();

    LedeboardModel &m_model;
    QSystemTrayIcon &m_icon;
};
