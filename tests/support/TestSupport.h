#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace testsupport {

// The folder of this test run's sandbox (HOME), set up by tests/support/with-sandbox.
QString sandboxHome();

// The temporary directory of this run (TMPDIR), where database copies are made.
QString sandboxTemp();

// The names of the "ledeboard-…" folders currently in the temporary directory.
QStringList temporaryCopyFolders();

// A fingerprint of a file for "was it touched?" checks: its SHA-256 and modification time in
// milliseconds, or an empty value when there is no such file.
QByteArray fileFingerprint(const QString &path);

} // namespace testsupport
