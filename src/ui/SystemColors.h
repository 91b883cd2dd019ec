#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The platform colours of the light appearance that the views use besides the theme: the
// foreground levels of text and symbols, the status colours, and the system accent of prominent
// buttons.
class SystemColors : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor primary READ primary CONSTANT)
    Q_PROPERTY(QColor secondary READ secondary CONSTANT)
    Q_PROPERTY(QColor tertiary READ tertiary CONSTANT)
    Q_PROPERTY(QColor systemGray READ systemGray CONSTANT)
    Q_PROPERTY(QColor systemOrange READ systemOrange CONSTANT)
    Q_PROPERTY(QColor systemGreen READ systemGreen CONSTANT)
    Q_PROPERTY(QColor controlAccent READ controlAccent CONSTANT)

public:
    using QObject::QObject;

    static QColor primary() { return QColor::fromRgbF(0, 0, 0, 0.85F); }
    static QColor secondary() { return QColor::fromRgbF(0, 0, 0, 0.5F); }
    static QColor tertiary() { return QColor::fromRgbF(0, 0, 0, 0.26F); }
    static QColor systemGray() { return QColor(142, 142, 147); }
    static QColor systemOrange() { return QColor(255, 149, 0); }
    static QColor systemGreen() { return QColor(52, 199, 89); }
    static QColor controlAccent() { return QColor(0, 122, 255); }

    // `color` with its opacity multiplied by `opacity`.
    Q_INVOKABLE static QColor withOpacity(const QColor &color, double opacity);
};
