#include "TrayFigures.h"
#include "TraySession.h"

#include "app/AppDelegate.h"
#include "app/ViewEngine.h"
#include "reader/BearDatabase.h"
#include "store/LedeboardModel.h"

#include <QElapsedTimer>
#include <QQuickStyle>
#include <QQuickView>

#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <optional>

namespace bench {
namespace {

constexpr int patienceMs = 300000;
// Between a close and the next showing, as a person takes a moment.
constexpr int pauseMs = 400;

// The processor time (user and system) of every thread of this process so far.
double processCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval &time) {
        return double(time.tv_sec) * 1e3 + double(time.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

struct Showing {
    double wallMs = 0;
    double cpuMs = 0;
};

// The popover toggled open: the milliseconds from the request to its first frame swapped, taken
// on the thread that swaps it, and the processor time all threads spent meanwhile.
std::optional<Showing> timeShowing(AppDelegate &delegate) {
    std::atomic<bool> swapped{false};
    std::atomic<qint64> swappedNs{-1};
    std::atomic<double> swappedCpuMs{0};
    const double cpuBefore = processCpuMs();
    QElapsedTimer requested;
    requested.start();
    delegate.togglePopover();
    // Nothing is drawn before the event loop turns: the window is exposed by the X server.
    QQuickView *popover = delegate.popover();
    if (!popover || !popover->isVisible())
        return std::nullopt;
    const QMetaObject::Connection frames = QObject::connect(
        popover, &QQuickWindow::frameSwapped, popover,
        [&] {
            const qint64 at = requested.nsecsElapsed();
            const double cpuMs = processCpuMs();
            if (swapped.exchange(true))
                return;
            swappedCpuMs = cpuMs;
            swappedNs = at;
        },
        Qt::DirectConnection);
    const bool drawn = waitFor([&] { return swappedNs.load() >= 0; }, patienceMs);
    QObject::disconnect(frames);
    if (!drawn)
        return std::nullopt;
    return Showing{double(swappedNs.load()) / 1e6, swappedCpuMs.load() - cpuBefore};
}

} // namespace

int measureShows(const QString &databasePath, int later) {
    TrayHost host;
    if (!host.start()) {
        std::fputs("ledeboard-bench-show: no tray host came\n", stderr);
        return 1;
    }
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    BearDatabase::setDatabasePath(databasePath);
    ViewEngine views;
    AppDelegate delegate(views);
    delegate.applicationDidFinishLaunching();
    LedeboardModel &model = LedeboardModel::shared();
    if (!waitFor(
            [&] {
                return model.isListed() && model.isSearchIndexed() && delegate.statusItem() &&
                       delegate.statusItem()->geometry().isValid();
            },
            patienceMs)) {
        std::fputs("ledeboard-bench-show: the library was not listed or the icon not docked\n",
                   stderr);
        return 1;
    }
    settle(pauseMs);
    QStringList shows;
    for (int showing = 0; showing <= later; ++showing) {
        const std::optional<Showing> shown = timeShowing(delegate);
        if (!shown)
            return 1;
        shows << QString::number(shown->wallMs, 'f', 2) << QString::number(shown->cpuMs, 'f', 2);
        delegate.togglePopover();
        if (!waitFor([&] { return !delegate.popover()->isVisible(); }, patienceMs))
            return 1;
        settle(pauseMs);
    }
    std::printf("%s\n", qPrintable(shows.join(QLatin1Char(' '))));
    return 0;
}

} // namespace bench
