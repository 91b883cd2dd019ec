/*
 * Paints a gradient disc and its rings, back to front, over the item's full size. The properties
 * write straight to their members, so the constructor's connection from appearanceChanged to
 * update() is what brings a repaint.
 */
#include "ui/SwatchCircle.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

constexpr qreal ringWidth = 1.0;
constexpr qreal selectedRingWidth = 2.5;

void drawRingInside(QPainter *painter, const QRectF &bounds, const QColor &color, qreal width) {
    painter->setPen(QPen(color, width));
    painter->setBrush(Qt::NoBrush);
    // The pen is centred on the ellipse, so a 2.5-unit ring is inset by 1.25 to keep its outer
    // edge on the bounds.
    const qreal inset = width / 2;
    painter->drawEllipse(bounds.adjusted(inset, inset, -inset, -inset));
}

} // namespace

SwatchCircle::SwatchCircle(QQuickItem *parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    connect(this, &SwatchCircle::appearanceChanged, this, [this] { update(); });
}

void SwatchCircle::paint(QPainter *painter) {
    const QRectF bounds(0, 0, width(), height());
    painter->setRenderHint(QPainter::Antialiasing);

    QLinearGradient gradient(bounds.topLeft(), bounds.bottomRight());
    gradient.setColorAt(0, m_startColor);
    gradient.setColorAt(1, m_endColor);
    painter->setPen(Qt::NoPen);
    painter->setBrush(gradient);
    painter->drawEllipse(bounds);

    drawRingInside(painter, bounds, m_ringColor, ringWidth);
    if (m_selected)
        drawRingInside(painter, bounds, Qt::white, selectedRingWidth);
}
