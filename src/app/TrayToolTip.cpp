/*
 * Turns the model's stories into the tray icon's tooltip. Each connected model signal leads to
 * update(), which recounts the whole list rather than adjusting earlier counts, so no count can
 * drift.
 */
#include "app/TrayToolTip.h"

#include "store/LedeboardModel.h"

#include <QSystemTrayIcon>

StoryCounts storyCounts(const QList<StoryNote> &stories) {
    StoryCounts counts;
    for (const StoryNote &story : stories) {
        // Stories in other statuses add to neither count.
        if (story.status == Status::inProgress)
            ++counts.inProgress;
        else if (story.status == Status::notStarted)
            ++counts.notStarted;
    }
    return counts;
}

QString trayToolTip(const std::optional<StoryCounts> &counts) {
    const QString name = QStringLiteral("Ledeboard");
    if (!counts)
        return name;
    return QStringLiteral("%1 \u2014 %2 in progress, %3 not started")
        .arg(name)
        .arg(counts->inProgress)
        .arg(counts->notStarted);
}

TrayToolTip::TrayToolTip(LedeboardModel &model, QSystemTrayIcon &icon, QObject *parent)
    : QObject(parent), m_model(model), m_icon(icon) {
    for (auto signal : {&LedeboardModel::notesChanged, &LedeboardModel::accessChanged,
                        &LedeboardModel::listedChanged})
        connect(&m_model, signal, this, &TrayToolTip::update);
    // Sets the text for the model's present state, without waiting for a first signal.
    update();
}

void TrayToolTip::update() {
    // Both conditions must hold; otherwise no counts are passed, so that an unread library does
    // not show as "0 in progress, 0 not started".
    const bool known = m_model.isListed() && m_model.access() == BearDatabase::Access::available;
    m_icon.setToolTip(
        trayToolTip(known ? std::optional(storyCounts(m_model.notes())) : std::nullopt));
}
