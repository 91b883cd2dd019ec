#pragma once

#include <QString>

namespace demo {

// The folder of the sample library: the application's data folder + "/demo".
QString sampleLibraryFolder();

// Creates a Bear-shaped sample library of about 30 stories in `folder` when it holds none yet,
// and returns the path of its database file, or an empty text when it cannot be created.
QString ensureSampleLibrary(const QString &folder);

} // namespace demo
