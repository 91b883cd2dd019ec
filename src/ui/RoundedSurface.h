#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// A rounded rectangle (a capsule when `radius` is half the height or more) with a fill and a
// stroke drawn inside its edge. Fill and stroke are either one colour or a linear gradient from
// the top-leading corner (`…Color`) to the bottom-trailing corner (`…EndColor`), used when the end
// colour is set. The corners follow the continuous (smoothed) curve of the platform's shapes.
class RoundedSurface : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY appearanceChanged)
    Q_PROPERTY(QColor color MEMBER m_color WRITE setColor NOTIFY appearanceChanged)
    Q_PROPERTY(QColor endColor MEMBER m_endColor WRITE setEndColor NOTIFY appearanceChanged)
    Q_PROPERTY(
        double strokeWidth MEMBER m_strokeWidth WRITE setStrokeWidth NOTIFY appearanceChanged)
    Q_PROPERTY(
        QColor strokeColor MEMBER m_strokeColor WRITE setStrokeColor NOTIFY appearanceChanged)
    Q_PROPERTY(QColor strokeEndColor MEMBER m_strokeEndColor WRITE setStrokeEndColor NOTIFY
                   appearanceChanged)

public:
    explicit RoundedSurface(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;

    double radius() const { return m_radius; }
    void setRadius(double radius);
    void setColor(const QColor &color);
    void setEndColor(const QColor &color);
    void setStrokeWidth(double width);
    void setStrokeColor(const QColor &color);
    void setStrokeEndColor(const QColor &color);

    // The outline of a rounded rectangle with continuous corners.
    static QPainterPath continuousRoundedRect(const QRectF &rect, double radius);

signals:
    void appearanceChanged();

private:
    void changed();

    double m_radius = 0.0;
    QColor m_color = Qt::transparent;
    QColor m_endColor;
    double m_strokeWidth = 0.0;
    QColor m_strokeColor = Qt::transparent;
    QColor m_strokeEndColor;
};
