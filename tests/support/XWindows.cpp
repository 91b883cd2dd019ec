/*
 * Runs command-line tools as child processes and turns their printed text into window lists and
 * rectangles. The window functions all go through xdotool, which repeats a call that met an X
 * error. Window identifiers stay strings, passed from a search to geometryOf as printed.
 */
#include "support/XWindows.h"

#include <QHash>
#include <QProcess>

namespace xwindows {
namespace {

// The limit holds for each process: twenty attempts that all hang would take up to 20 × 30 s, or
// ten minutes.
constexpr int waitMs = 30000;
// Walks made again after an X error; windows come and go in bursts, not for long.
constexpr int walkAttempts = 20;

} // namespace

QString run(const QString &program, const QStringList &arguments, int *exitCode) {
    QProcess process;
    process.start(program, arguments);
    const bool ended = process.waitForFinished(waitMs);
    // The exit code means something only after a normal end; a timeout, a crash or a program that
    // did not start gives -1.
    if (exitCode)
        *exitCode = ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QString xdotool(const QStringList &arguments) {
    QString output;
    for (int attempt = 0; attempt < walkAttempts; ++attempt) {
        QProcess process;
        process.start(QStringLiteral("xdotool"), arguments);
        process.waitForFinished(waitMs);
        output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
        // The error text decides, because empty output can also mean that no window matched. After
        // the last attempt its output is returned as it is.
        if (!process.readAllStandardError().contains("X Error"))
            break;
    }
    return output;
}

QStringList windowsNamed(const QString &pattern, bool visibleOnly) {
    QStringList arguments{QStringLiteral("search")};
    if (visibleOnly)
        arguments << QStringLiteral("--onlyvisible");
    arguments << QStringLiteral("--name") << pattern;
    return xdotool(arguments).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList visibleWindowsOfClass(const QString &name) {
    return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                    QStringLiteral("--classname"), name})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QRect geometryOf(const QString &window) {
    // Each line has the form NAME=value, such as "WIDTH=800". A name that was not printed reads as
    // 0, so a failed call gives an empty rectangle at the origin.
    QHash<QString, int> values;
    for (const QString &line :
         xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window})
             .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        values.insert(line.section(QLatin1Char('='), 0, 0),
                      line.section(QLatin1Char('='), 1).toInt());
    return QRect(values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")),
                 values.value(QStringLiteral("WIDTH")), values.value(QStringLiteral("HEIGHT")));
}

} // namespace xwindows
