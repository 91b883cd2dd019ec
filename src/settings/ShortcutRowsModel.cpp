/*
 * Feeds the shortcut rows from a fixed list of actions, a row being an index into it. The model
 * keeps no combinations: data() asks the shortcuts store at each call, and the editing methods
 * write to the store. Views learn of an edit through the store's hotkeysChanged, which the
 * constructor turns into dataChanged.
 */
#include "settings/ShortcutRowsModel.h"

#include "shortcuts/GlobalHotKeyManager.h"
#include "shortcuts/ShortcutsStore.h"

namespace {

const auto &actions() {
    return allCases<HotkeyAction>();
}

int actionCount() {
    return static_cast<int>(actions().size());
}

// Maps a row to its action; a row out of range gives none, so the editing methods ignore it.
std::optional<HotkeyAction> actionAt(int row) {
    if (row < 0 || row >= actionCount())
        return std::nullopt;
    return actions()[static_cast<std::size_t>(row)];
}

} // namespace

ShortcutRowsModel::ShortcutRowsModel(QObject *parent) : QAbstractListModel(parent) {
    connect(&ShortcutsStore::shared(), &ShortcutsStore::hotkeysChanged, this, [this] {
        // The whole range is sent because one action's new combination can change the note and
        // shared flag of others; labels and action names stay fixed.
        emit dataChanged(index(0), index(actionCount() - 1), {HotkeyRole, NoteRole, SharedRole});
    });
}

int ShortcutRowsModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : actionCount();
}

QVariant ShortcutRowsModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // checkIndex has already refused rows out of range, so actionAt has a value here.
    const HotkeyAction action = *actionAt(index.row());
    switch (role) {
    case ActionRole:
        return rawValue(action);
    case LabelRole:
    case Qt::DisplayRole:
        return label(action);
    case HotkeyRole:
        return QVariant::fromValue(ShortcutsStore::shared().hotkey(action));
    case NoteRole: {
        const ShortcutsStore &store = ShortcutsStore::shared();
        QStringList notes;
        // Both notes can apply at once and then take a line each. An answeredHotkey of none means
        // that another action answers the shared combination.
        if (const QList<HotkeyAction> others = store.actionsSharing(action); !others.isEmpty())
            notes << sharedNote(others, !store.answeredHotkey(action).isNone());
        if (action == HotkeyAction::globalNewStory &&
            !GlobalHotKeyManager::shared().offersGlobalKeys())
            notes << noGlobalKeysNote();
        return notes.join(QLatin1Char('\n'));
    }
    case SharedRole:
        return !ShortcutsStore::shared().actionsSharing(action).isEmpty();
    default:
        return {};
    }
}

QHash<int, QByteArray> ShortcutRowsModel::roleNames() const {
    return {{ActionRole, "action"},
            {LabelRole, "label"},
            {HotkeyRole, "hotkey"},
            {NoteRole, "note"},
            {SharedRole, "shared"}};
}

QString ShortcutRowsModel::noGlobalKeysNote() {
    return QStringLiteral("No global keys here: bind “ledeboard capture” in keyboard settings.");
}

// With one other action labelled X and `answers` false, the result is: Also used by “X”, which
// answers it.
QString ShortcutRowsModel::sharedNote(const QList<HotkeyAction> &others, bool answers) {
    QStringList names;
    for (const HotkeyAction other : others)
        names << QStringLiteral("“%1”").arg(label(other));
    QString note = QStringLiteral("Also used by %1").arg(names.join(QStringLiteral(", ")));
    if (!answers)
        note += QStringLiteral(", which answers it");
    return note + QLatin1Char('.');
}

void ShortcutRowsModel::setHotkey(int row, const Hotkey &hotkey) {
    if (const auto action = actionAt(row))
        ShortcutsStore::shared().setHotkey(hotkey, *action);
}

void ShortcutRowsModel::resetToDefault(int row) {
    if (const auto action = actionAt(row))
        ShortcutsStore::shared().resetToDefault(*action);
}

void ShortcutRowsModel::clear(int row) {
    if (const auto action = actionAt(row))
        ShortcutsStore::shared().clear(*action);
}
