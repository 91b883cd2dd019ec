/*
 * Scrolls a flickable when the focus lands on part of its content that is out of sight. Two
 * connections work in a chain: one notices when the flickable changes windows, and followWindow
 * then ties the other to the focus changes of the new window.
 */
#include "ui/FocusFollower.h"

#include <QQuickWindow>

#include <algorithm>

namespace {

// Room left between the focused item and the edge it was scrolled to.
constexpr qreal margin = 8;

} // namespace

void FocusFollower::setFlickable(QQuickItem *flickable) {
    if (flickable == m_flickable)
        return;
    disconnect(m_windowConnection);
    m_flickable = flickable;
    if (m_flickable)
        m_windowConnection =
            connect(m_flickable, &QQuickItem::windowChanged, this, &FocusFollower::followWindow);
    // Needed here as well, since windowChanged tells only of later changes; without a flickable it
    // just drops the old focus connection.
    followWindow();
    emit flickableChanged();
}

void FocusFollower::followWindow() {
    disconnect(m_focusConnection);
    if (!m_flickable || !m_flickable->window())
        return;
    m_focusConnection = connect(m_flickable->window(), &QQuickWindow::activeFocusItemChanged, this,
                                &FocusFollower::activeFocusItemChanged);
}

void FocusFollower::activeFocusItemChanged() {
    if (!m_flickable || !m_flickable->window())
        return;
    QQuickItem *focused = m_flickable->window()->activeFocusItem();
    auto *content = m_flickable->property("contentItem").value<QQuickItem *>();
    if (!focused || !content || !content->isAncestorOf(focused))
        return;
    const QRectF shown = focused->mapRectToItem(m_flickable, focused->boundingRect())
                             .adjusted(0, -margin, 0, margin);
    // Negative scrolls up, positive down. The way down is capped at the item's top, so that an
    // item taller than the view keeps its start in sight: in a view of 100, one from 20 to 160
    // shifts by 20, not 60.
    qreal shift = 0;
    if (shown.top() < 0)
        shift = shown.top();
    else if (shown.bottom() > m_flickable->height())
        shift = std::min(shown.bottom() - m_flickable->height(), shown.top());
    if (shift == 0)
        return;
    const qreal top = m_flickable->property("originY").toReal();
    // With content shorter than the view, the 0 keeps `bottom` from falling below `top`, which
    // std::clamp requires.
    const qreal bottom = top + std::max(0.0, m_flickable->property("contentHeight").toReal() -
                                                 m_flickable->height());
    const qreal contentY = m_flickable->property("contentY").toReal() + shift;
    m_flickable->setProperty("contentY", std::clamp(contentY, top, bottom));
}
