/*
 * Paints a rounded rectangle with an optional stroke, building both outlines with
 * continuousRoundedRect() and both colourings with brush(). Each setter stores its value and goes
 * through changed(), which emits the shared signal and schedules a repaint, even when the value is
 * the same as before. The next paint() then reads the stored fields.
 */
#include "ui/RoundedSurface.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// An invalid `end` is what marks a plain fill: a default-constructed QColor is invalid, so an end
// colour that was never set gives a solid brush of `start`.
QBrush brush(const QRectF &rect, const QColor &start, const QColor &end) {
    if (!end.isValid())
        return start;
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0.0, start);
    gradient.setColorAt(1.0, end);
    return gradient;
}

} // namespace

RoundedSurface::RoundedSurface(QQuickItem *parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void RoundedSurface::paint(QPainter *painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = boundingRect();
    painter->fillPath(continuousRoundedRect(bounds, m_radius), brush(bounds, m_color, m_endColor));
    if (m_strokeWidth > 0.0) {
        // A stroke is centred on its path, so the path moves in by half the width to keep the
        // outer edge on the bounds. With width 2 and radius 10 the path is inset by 1 and has
        // radius 9, which keeps the two curves parallel.
        const double half = m_strokeWidth / 2.0;
        const QRectF inner = bounds.adjusted(half, half, -half, -half);
        QPen pen(brush(bounds, m_strokeColor, m_strokeEndColor), m_strokeWidth);
        painter->strokePath(continuousRoundedRect(inner, std::max(0.0, m_radius - half)), pen);
    }
}

QPainterPath RoundedSurface::continuousRoundedRect(const QRectF &rect, double radius) {
    QPainterPath path;
    const double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2.0);
    if (r <= 0.0) {
        path.addRect(rect);
        return path;
    }
    // Each corner starts its curve a little before a circular arc would and eases into it, as
    // the squircle-like corners of the platform's shapes do; a capsule keeps half-circle ends.
    const bool capsule = r >= std::min(rect.width(), rect.height()) / 2.0 - 0.01;
    // The curve may not reach past the middle of the shorter side, or opposite corners would
    // overlap. In a 100 by 40 rectangle radius 10 reaches 12.8, while radius 18 would reach 23.04
    // and is held at 20.
    const double reach =
        capsule ? r : std::min(r * 1.28, std::min(rect.width(), rect.height()) / 2.0);
    // 0.5523 is the usual cubic Bézier factor for a quarter circle.
    const double k = capsule ? 0.5523 * r : 0.64 * reach;
    const double l = rect.left(), t = rect.top(), rt = rect.right(), b = rect.bottom();
    path.moveTo(l + reach, t);
    path.lineTo(rt - reach, t);
    path.cubicTo(rt - reach + k, t, rt, t + reach - k, rt, t + reach);
    path.lineTo(rt, b - reach);
    path.cubicTo(rt, b - reach + k, rt - reach + k, b, rt - reach, b);
    path.lineTo(l + reach, b);
    path.cubicTo(l + reach - k, b, l, b - reach + k, l, b - reach);
    path.lineTo(l, t + reach);
    path.cubicTo(l, t + reach - k, l + reach - k, t, l + reach, t);
    path.closeSubpath();
    return path;
}

void RoundedSurface::changed() {
    emit appearanceChanged();
    update();
}

void RoundedSurface::setRadius(double radius) {
    m_radius = radius;
    changed();
}
void RoundedSurface::setColor(const QColor &color) {
    m_color = color;
    changed();
}
void RoundedSurface::setEndColor(const QColor &color) {
    m_endColor = color;
    changed();
}
void RoundedSurface::setStrokeWidth(double width) {
    m_strokeWidth = width;
    changed();
}
void RoundedSurface::setStrokeColor(const QColor &color) {
    m_strokeColor = color;
    changed();
}
void RoundedSurface::setStrokeEndColor(const QColor &color) {
    m_strokeEndColor = color;
    changed();
}
