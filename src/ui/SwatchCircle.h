#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// A theme swatch's disc: a circle filled with a linear gradient from the top-left corner
// (`startColor`) to the bottom-right corner (`endColor`), with a 1-unit ring in `ringColor`
// drawn inside its edge and, when `selected`, a 2.5-unit white ring over it.
class SwatchCircle : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor startColor MEMBER m_startColor NOTIFY appearanceChanged)
    Q_PROPERTY(QColor endColor MEMBER m_endColor NOTIFY appearanceChanged)
    Q_PROPERTY(QColor ringColor MEMBER m_ringColor NOTIFY appearanceChanged)
    Q_PROPERTY(bool selected MEMBER m_selected NOTIFY appearanceChanged)

public:
    explicit SwatchCircle(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;

signals:
    void appearanceChanged();

private:
    QColor m_startColor;
    QColor m_endColor;
    QColor m_ringColor;
    bool m_selected = false;
};
