#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The "Appearance" segments of the settings window: "Light" and "Follow the desktop", and the
// index of the chosen one. Follows AppSettings::shared() and writes to it.
class AppearanceChoice : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList labels READ labels CONSTANT)
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)

public:
    explicit AppearanceChoice(QObject *parent = nullptr);

    static QStringList labels();
    int currentIndex() const;
    // Assigns the appearance (also the one already chosen, which stores it again); other indexes
    // are ignored.
    void setCurrentIndex(int index);

signals:
    void currentIndexChanged();
};
