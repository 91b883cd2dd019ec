#pragma once

// The X server's windows as the command-line tools see them (xdotool, xprop), for tests that
// drive the real binary under Xvfb.

#include <QRect>
#include <QString>
#include <QStringList>

namespace xwindows {

// What `program` printed on standard output, trimmed; its exit code in `exitCode` (-1 when it
// crashed or did not end in time).
QString run(const QString &program, const QStringList &arguments, int *exitCode = nullptr);

// xdotool's output. A search walks the whole window tree, and a window destroyed during the walk
// makes it fail with an X error and print nothing: such a walk is made again.
QString xdotool(const QStringList &arguments);

// Windows whose title matches `pattern` (a regular expression), mapped ones only when
// `visibleOnly`.
QStringList windowsNamed(const QString &pattern, bool visibleOnly = true);

// Mapped windows whose class hint's instance name is `name`.
QStringList visibleWindowsOfClass(const QString &name);

// Where `window` is on screen.
QRect geometryOf(const QString &window);

} // namespace xwindows
