#pragma once

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

// The theme swatches of the settings window, one row per theme in its fixed order, with the
// theme's two colours and whether it is the chosen one. Follows AppSettings::shared().
class ThemeSwatchModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        LabelRole,
        AccentRole,
        AccentSecondaryRole,
        SelectedRole
    };

    explicit ThemeSwatchModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Makes the theme of `row` the chosen one (and so stores it).
    Q_INVOKABLE void choose(int row);
};
