#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The one table from the system symbol names the views use ("magnifyingglass", "tag.fill", ...)
// to glyphs of the installed Material Design Icons font. Views name their icons by the symbol
// name; SymbolIcon draws them.
class SymbolIcons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)

public:
    using QObject::QObject;

    // The glyph of a symbol name, or an empty text for a name the table does not hold.
    Q_INVOKABLE static QString glyph(const QString &symbolName);
    Q_INVOKABLE static bool contains(const QString &symbolName);
    // The icon font at `size` view units (see ScaledFont::pointSizeForUnits).
    Q_INVOKABLE static QFont font(double size);
    // The icon font's family, loaded from the package's file on first use.
    static QString fontFamily();
    static QStringList symbolNames();
};
