/*
 * Lists the themes as rows and marks the one the shared settings hold. choose() only writes to the
 * settings; the mark moves when their themeChanged comes back as dataChanged.
 */
#include "settings/ThemeSwatchModel.h"

#include "settings/AppSettings.h"
#include "settings/AppTheme.h"

namespace {

const auto &themes() {
    return allCases<AppTheme>();
}

int themeCount() {
    return static_cast<int>(themes().size());
}

} // namespace

ThemeSwatchModel::ThemeSwatchModel(QObject *parent) : QAbstractListModel(parent) {
    // A new choice changes two rows, the old one and the new, but the signal names neither, so the
    // whole range is sent.
    connect(&AppSettings::shared(), &AppSettings::themeChanged, this,
            [this] { emit dataChanged(index(0), index(themeCount() - 1), {SelectedRole}); });
}

int ThemeSwatchModel::rowCount(const QModelIndex &parent) const {
    // The list is flat: a valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : themeCount();
}

QVariant ThemeSwatchModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const AppTheme theme = themes()[static_cast<std::size_t>(index.row())];
    switch (role) {
    case NameRole:
        return rawValue(theme);
    case LabelRole:
    case Qt::DisplayRole:
        return label(theme);
    case AccentRole:
        // The theme's own colour, not AppSettings::accentColor(), so a swatch keeps its colour in
        // the dark appearance.
        return accent(theme);
    case AccentSecondaryRole:
        return accentSecondary(theme);
    case SelectedRole:
        return AppSettings::shared().theme() == theme;
    default:
        return {};
    }
}

QHash<int, QByteArray> ThemeSwatchModel::roleNames() const {
    return {{NameRole, "name"},
            {LabelRole, "label"},
            {AccentRole, "accent"},
            {AccentSecondaryRole, "accentSecondary"},
            {SelectedRole, "selected"}};
}

void ThemeSwatchModel::choose(int row) {
    if (row < 0 || row >= themeCount())
        return;
    AppSettings::shared().setTheme(themes()[static_cast<std::size_t>(row)]);
}
