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

std::optional<HotkeyAction> actionAt(int row) {
    if (row < 0 || row >= actionCount())
        return std::nullopt;
    return actions()[static_cast<std::size_t>(row)];
}

} // namespace

ShortcutRowsModel::ShortcutRowsModel(QObject *parent) : QAbstractListModel(parent) {
    connect(&ShortcutsStore::shared(), &ShortcutsStore::hotkeysChanged, this,
            [this] { emit dataChanged(index(0), index(actionCount() - 1), {HotkeyRole}); });
}

int ShortcutRowsModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : actionCount();
}

QVariant ShortcutRowsModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const HotkeyAction action = *actionAt(index.row());
    switch (role) {
    case ActionRole:
        return rawValue(action);
    case LabelRole:
    case Qt::DisplayRole:
        return label(action);
    case HotkeyRole:
        return QVariant::fromValue(ShortcutsStore::shared().hotkey(action));
    case NoteRole:
        return action == HotkeyAction::globalNewStory &&
                       !GlobalHotKeyManager::shared().offersGlobalKeys()
                   ? noGlobalKeysNote()
                   : QString();
    default:
        return {};
    }
}

QHash<int, QByteArray> ShortcutRowsModel::roleNames() const {
    return {
        {ActionRole, "action"}, {LabelRole, "label"}, {HotkeyRole, "hotkey"}, {NoteRole, "note"}};
}

QString ShortcutRowsModel::noGlobalKeysNote() {
    return QStringLiteral("No global keys here: bind “ledeboard capture” in keyboard settings.");
}

void ShortcutRowsModel::setHotkey(int row, const Hotkey &hotkey) {
    if (const auto action = actionAt(row))
        ShortcutsStore::shared().setHotkey(hotkey, *action);
}

void ShortcutRowsModel::resetToDefault(int row) {
    if (const auto action = actionAt(row))
        ShortcutsStore::shared().resetToDefault(*action);
}
