/*
 * Starts the tray program in a throwaway home, drives it from outside with xdotool and reads its
 * resident memory in three states: icon only, popover open, popover closed and released. Windows
 * are recognised by their class, place and size alone, so the tray strip's height and the
 * popover's size must match the constants here. Each step waits for a visible sign of the one
 * before, then lets the program rest before the memory is read.
 */
#include "TrayFigures.h"
#include "TraySession.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <optional>

namespace bench {
namespace {

// The limit for each single wait, not for the whole measurement.
constexpr int patienceMs = 120000;
// Left to the program after each step before its memory is read: its reading and indexing
// threads finish, the popover draws its first frames.
constexpr int restMs = 3000;
// How long the program keeps the closed popover in this measurement
// (LEDEBOARD_POPOVER_KEPT_MS), instead of its minutes.
constexpr int keptMs = 1000;
// popover() compares with this exactly; a popover of another size would count as not shown.
constexpr QSize popoverSize(420, 640);

// Blocks for up to 30 seconds. A failed call usually yields an empty string, which the callers
// read as no window.
QString xdotool(const QStringList &arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Reads lines such as X=10 or WIDTH=24; other names are ignored. Moving keeps the size and
// resizing keeps the corner, so the order of the lines doesn't matter. Without output the
// rectangle stays empty.
QRect geometryOf(const QString &window) {
    QRect rect;
    for (const QString &line :
         xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window})
             .split(QLatin1Char('\n'))) {
        const QString name = line.section(QLatin1Char('='), 0, 0);
        const int value = line.section(QLatin1Char('='), 1).toInt();
        if (name == u"X")
            rect.moveLeft(value);
        else if (name == u"Y")
            rect.moveTop(value);
        else if (name == u"WIDTH")
            rect.setWidth(value);
        else if (name == u"HEIGHT")
            rect.setHeight(value);
    }
    return rect;
}

// The first mapped window of the program's class that `wanted` accepts by its place and size.
std::optional<QRect> shownWindow(const std::function<bool(const QRect &)> &wanted) {
    for (const QString &window :
         xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                  QStringLiteral("--classname"), QStringLiteral("ledeboard")})
             .split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QRect rect = geometryOf(window);
        if (wanted(rect))
            return rect;
    }
    return std::nullopt;
}

// The tray icon: a small window of ours in the tray strip at the top of the screen.
std::optional<QRect> trayIcon() {
    return shownWindow([](const QRect &rect) {
        // The test for empty matters: a window that vanished between the search and the geometry
        // query gives 0 by 0 at the origin, which would pass the other tests. The 32 is the height
        // of the strip that TrayHost::start configures.
        return !rect.isEmpty() && rect.top() < 32 && rect.width() <= 32 && rect.height() <= 32;
    });
}

std::optional<QRect> popover() {
    return shownWindow([](const QRect &rect) { return rect.size() == popoverSize; });
}

QProcessEnvironment sandbox(const QTemporaryDir &home) {
    // The inherited environment carries the display of the X server; the folders are replaced so
    // that the program keeps its files out of the user's own.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto &[variable, folder] : {std::pair{"HOME", ""},
                                           {"XDG_CONFIG_HOME", "/config"},
                                           {"XDG_DATA_HOME", "/data"},
                                           {"XDG_CACHE_HOME", "/cache"},
                                           {"XDG_RUNTIME_DIR", "/runtime"}}) {
        const QString path = home.path() + QLatin1String(folder);
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(QLatin1String(variable), path);
    }
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("LEDEBOARD_REPORT_LISTS"), QStringLiteral("1"));
    environment.insert(QStringLiteral("LEDEBOARD_POPOVER_KEPT_MS"), QString::number(keptMs));
    return environment;
}

void click(const QRect &rect) {
    xdotool({QStringLiteral("mousemove"), QString::number(rect.center().x()),
             QString::number(rect.center().y()), QStringLiteral("click"), QStringLiteral("1")});
}

} // namespace

int measureMemory(const QString &program) {
    TrayHost host;
    QTemporaryDir home;
    if (!home.isValid() || !host.start()) {
        std::fputs("ledeboard-bench-show: no tray host came\n", stderr);
        return 1;
    }
    QProcess app;
    app.setProcessEnvironment(sandbox(home));
    app.start(program, {QStringLiteral("--demo")});
    // Declared after the process, the host and the folder, so it runs first on every return: the
    // program has ended before its tray and home go away.
    const auto stop = qScopeGuard([&app] {
        app.kill();
        app.waitForFinished();
    });
    QByteArray said;
    const auto fail = [&said](const char *what) {
        std::fprintf(stderr, "ledeboard-bench-show: %s\n%s", what, said.constData());
        return 1;
    };
    // The program says "ledeboard: listed N stories of PATH" once it has its first list.
    if (!waitFor(
            [&] {
                // Output is collected over the calls, so a message that arrives in two pieces is
                // still found, and fail() can print all that was read.
                said += app.readAllStandardError();
                return said.contains("ledeboard: listed ");
            },
            patienceMs))
        return fail("the tray program listed no stories");
    std::optional<QRect> icon;
    // The wait also stores the icon's place, which the click below needs.
    if (!waitFor([&] { return (icon = trayIcon()).has_value(); }, patienceMs))
        return fail("the tray icon did not show");
    settle(restMs);
    const double idle = residentMb(app.processId());

    click(*icon);
    if (!waitFor([] { return popover().has_value(); }, patienceMs))
        return fail("the popover did not open");
    settle(restMs);
    const double shown = residentMb(app.processId());

    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    if (!waitFor([] { return !popover().has_value(); }, patienceMs))
        return fail("the popover did not close");
    // The window is gone, but the program still keeps the popover for keptMs: 1000 + 3000 ms leave
    // time to release it before the last reading.
    settle(keptMs + restMs);
    const double released = residentMb(app.processId());
    std::printf("%.1f %.1f %.1f\n", idle, shown, released);
    return 0;
}

} // namespace bench
