#include "platform/desktop/PopoverPlacement.h"

#include <algorithm>

namespace platform {
namespace {

// Between the popover and the edges of the free area, and between the popover and its anchor.
constexpr int margin = 8;
constexpr int gap = 4;

enum class Edge { top, bottom, left, right };

// The screen edge nearest to `point`: the side of the panel that holds the anchor. Horizontal
// panels win ties, as they are the common case.
Edge nearestEdge(const QRect &screen, const QPoint &point) {
    const int top = point.y() - screen.top();
    const int bottom = screen.bottom() - point.y();
    const int left = point.x() - screen.left();
    const int right = screen.right() - point.x();
    const int nearest = std::min({top, bottom, left, right});
    if (nearest == top)
        return Edge::top;
    if (nearest == bottom)
        return Edge::bottom;
    if (nearest == left)
        return Edge::left;
    return Edge::right;
}

// One axis of the free area: its first coordinate and its length.
struct Span {
    int start;
    int length;
};

// The popover's length along one axis: the preferred one, shrunk to the free span inside the
// margins, but never below the minimum.
int fittedLength(int preferred, int minimum, Span inner) {
    return std::max(std::min(preferred, inner.length), minimum);
}

// The popover's start along one axis: `wanted`, moved inside the span within the margins when
// it fits there, else inside the whole free span, else at the free span's start.
int fittedStart(int wanted, int length, Span inner, Span outer) {
    for (const Span &span : {inner, outer}) {
        if (length <= span.length)
            return std::clamp(wanted, span.start, span.start + span.length - length);
    }
    return outer.start;
}

} // namespace

QRect popoverGeometry(QSize preferred, QSize minimum, const PopoverAnchor &anchor) {
    const QRect &available = anchor.available;
    const QRect inner = available.adjusted(margin, margin, -margin, -margin);
    const Span outerX{available.left(), available.width()};
    const Span outerY{available.top(), available.height()};
    const Span innerX{inner.left(), std::max(inner.width(), 0)};
    const Span innerY{inner.top(), std::max(inner.height(), 0)};
    const QSize size(fittedLength(preferred.width(), minimum.width(), innerX),
                     fittedLength(preferred.height(), minimum.height(), innerY));

    QRect target;
    if (anchor.icon.isValid())
        target = anchor.icon;
    else if (anchor.pointer)
        target = QRect(*anchor.pointer, QSize(1, 1));

    QPoint wanted(inner.right() + 1 - size.width(), inner.top());
    if (target.isValid()) {
        const QPoint centre = target.center();
        switch (nearestEdge(anchor.screen, centre)) {
        case Edge::top:
            wanted = QPoint(centre.x() - size.width() / 2, target.bottom() + 1 + gap);
            break;
        case Edge::bottom:
            wanted = QPoint(centre.x() - size.width() / 2, target.top() - gap - size.height());
            break;
        case Edge::left:
            wanted = QPoint(target.right() + 1 + gap, target.top());
            break;
        case Edge::right:
            wanted = QPoint(target.left() - gap - size.width(), target.top());
            break;
        }
    }
    return QRect(QPoint(fittedStart(wanted.x(), size.width(), innerX, outerX),
                        fittedStart(wanted.y(), size.height(), innerY, outerY)),
                 size);
}

} // namespace platform
