#pragma once

#include "shortcuts/Hotkey.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

// The settings window's shortcut rows, one per action in its fixed order: the action's label,
// its current combination, whether another action holds the same combination, and a note under
// the row (empty for none). Follows ShortcutsStore::shared() and writes to it.
class ShortcutRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT

public:
    enum Role { ActionRole = Qt::UserRole + 1, LabelRole, HotkeyRole, NoteRole, SharedRole };

    // The note of the system-wide action where the system gives no global keys.
    static QString noGlobalKeysNote();
    // The note of an action whose combination the actions `others` hold too: "Also used by …",
    // saying which action answers it when that is not this one.
    static QString sharedNote(const QList<HotkeyAction> &others, bool answers);

    explicit ShortcutRowsModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Stores a newly recorded combination for the action of `row`.
    Q_INVOKABLE void setHotkey(int row, const Hotkey &hotkey);
    // Stores the default combination of the action of `row`.
    Q_INVOKABLE void resetToDefault(int row);
    // Leaves the action of `row` without a combination.
    Q_INVOKABLE void clear(int row);
};
