#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The "Text size" segments of the settings window: the sizes' labels in their fixed order and
// the index of the chosen one. Follows AppSettings::shared() and writes to it.
class TextSizeChoice : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList labels READ labels CONSTANT)
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)

public:
    explicit TextSizeChoice(QObject *parent = nullptr);

    static QStringList labels();
    int currentIndex() const;
    // Assigns the size (also the one already chosen, which stores it again); other indexes are
    // ignored.
    void setCurrentIndex(int index);

signals:
    void currentIndexChanged();
};
