#pragma once

#include "dashboard/StoryListModel.h"

#include <QStringList>

namespace testsupport {

// The identifiers of the list's rows, in their order, as a view reads them.
inline QStringList ids(const StoryListModel &list) {
    QStringList result;
    for (int row = 0; row < list.rowCount(); ++row)
        result.append(list.data(list.index(row), StoryListModel::IdRole).toString());
    return result;
}

} // namespace testsupport
