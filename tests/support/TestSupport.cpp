#include "support/TestSupport.h"

#include <QDir>

namespace testsupport {

QString sandboxHome() { return QDir::homePath(); }

} // namespace testsupport
