#pragma once

#include <QString>

namespace testsupport {

// The folder of this test run's sandbox (HOME), set up by tests/support/with-sandbox.
QString sandboxHome();

} // namespace testsupport
