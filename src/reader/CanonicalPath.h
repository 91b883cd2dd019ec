#pragma once

#include <QString>

// The one spelling of a path that names a database: absolute, with no "." or ".." and no
// symbolic links, so that two spellings of the same library compare equal. A file that does not
// exist keeps its name after its folder's canonical path; where even the folder cannot be
// resolved (a loop of links, a folder this user may not enter), the cleaned absolute path.
// Relative paths are taken from the current folder.
QString canonicalPath(const QString &path);
