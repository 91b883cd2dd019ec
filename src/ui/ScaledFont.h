#pragma once

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class AppearanceAttached;

// The font of every text in the views, applied to any item with a `font` property (Text, Label,
// TextField, buttons):
//
//     Text { ScaledFont.size: 13; ScaledFont.weight: Font.Medium }
//     Text { ScaledFont.size: 15; ScaledFont.weight: Font.Bold; ScaledFont.scaled: false }
//
// By default the item is drawn in Quicksand at `size` × the `fontScale` environment value (see
// Appearance) with the given weight, and follows every change of the scale at once. With `scaled`
// false it is drawn in the system font at `size` whatever the scale: the texts the text size
// setting leaves alone. Sizes are in points of the views' coordinate system, so a 13-point text
// is 13 view units tall, like every other size in the views. The font replaces whatever font the
// item had.
class ScaledFontAttached : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(double size READ size WRITE setSize NOTIFY fontChanged)
    Q_PROPERTY(int weight READ weight WRITE setWeight NOTIFY fontChanged)
    Q_PROPERTY(bool scaled READ scaled WRITE setScaled NOTIFY fontChanged)
    Q_PROPERTY(bool underline READ underline WRITE setUnderline NOTIFY fontChanged)
    Q_PROPERTY(double scale READ scale NOTIFY fontChanged)
    Q_PROPERTY(QFont font READ font NOTIFY fontChanged)

public:
    explicit ScaledFontAttached(QObject *owner);

    double size() const { return m_size; }
    void setSize(double size);
    int weight() const { return m_weight; }
    void setWeight(int weight);
    bool scaled() const { return m_scaled; }
    void setScaled(bool scaled);
    bool underline() const { return m_underline; }
    void setUnderline(bool underline);
    // The factor `size` is drawn at: the environment's font scale, or 1 when not `scaled`.
    double scale() const;
    QFont font() const;

signals:
    void fontChanged();

private:
    void apply();

    QPointer<AppearanceAttached> m_appearance;
    double m_size = 0.0;
    int m_weight = QFont::Normal;
    bool m_scaled = true;
    bool m_underline = false;
};

class ScaledFont : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("ScaledFont only has attached properties")
    QML_ATTACHED(ScaledFontAttached)

public:
    static ScaledFontAttached *qmlAttachedProperties(QObject *object);

    inline static const QString family = QStringLiteral("Quicksand");

    // Quicksand in `size` view units at `weight`. Its figures are proportional, and Qt 6.4 has no
    // way to turn on the font's tabular ones.
    static QFont font(double size, int weight);
    // The system font in `size` view units at `weight`, which the font scale does not change.
    static QFont fixedFont(double size, int weight);
    // The font point size that draws `units` view units on the current screen.
    static double pointSizeForUnits(double units);
};
