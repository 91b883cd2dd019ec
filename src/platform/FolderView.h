#pragma once

#include <QString>

namespace platform {

// Shows a folder in the user's file manager (xdg-open on the folder), fire and forget.
void showFolder(const QString &path);

} // namespace platform
