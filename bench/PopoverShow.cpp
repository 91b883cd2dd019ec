// ledeboard-bench-show: the popover's figures, each run in a process of its own by
// ledeboard-bench.
//
//   ledeboard-bench-show refresh PATH    the longest the GUI thread is busy while a read after
//                                        Bear's write reaches the shown popover
//   ledeboard-bench-show shows PATH N    under xvfb-run: the popover's first showing and N more
//                                        (TrayShows.cpp)
//   ledeboard-bench-show memory PROGRAM  under xvfb-run: the tray program's resident memory
//                                        (TrayMemory.cpp)
//
// `refresh`: the popover and its content are made, the library at PATH is read, a click asks for
// a refresh and shows the popover with that list. Then Bear writes while the popover shows: a
// refresh reads the library again, the popover shows the new list, and the longest time the GUI
// thread could not handle an event meanwhile (from the refresh asked to the first frame with the
// new list) is printed.

#include "TrayFigures.h"

#include "app/PopoverWindow.h"
#include "reader/BearDatabase.h"
#include "store/LedeboardModel.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

int measureRefresh(const QString &databasePath) {
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    BearDatabase::setDatabasePath(databasePath);

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    PopoverWindow popover(&engine);
    popover.resize(420, 640);
    popover.setSource(QUrl(QStringLiteral("qrc:/Ledeboard/app/MenuBarContent.qml")));
    if (popover.status() != QQuickView::Ready)
        return 1;

    LedeboardModel &model = LedeboardModel::shared();
    model.refresh();
    if (model.notes().isEmpty())
        return 1;
    QCoreApplication::processEvents();

    // Each step runs in an event loop of its own: quitting the application would close the
    // popover.
    bool shown = false;
    QEventLoop showing;
    QObject::connect(&popover, &QQuickWindow::frameSwapped, &showing, [&] {
        shown = true;
        showing.quit();
    });
    QTimer::singleShot(60'000, &showing, &QEventLoop::quit);
    model.requestRefresh();
    popover.show();
    popover.raise();
    popover.requestActivate();
    showing.exec();
    if (!shown)
        return 1;

    // Bear wrote: the database's modification time moves on.
    QFile database(databasePath);
    if (!database.open(QIODevice::ReadOnly) ||
        !database.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime))
        return 1;
    database.close();
    // A timer that fires every millisecond while the event loop is free measures the gaps
    // between its turns.
    QEventLoop refreshing;
    QElapsedTimer sinceTurn;
    double longestGapMs = 0;
    bool listed = false;
    QTimer turns;
    turns.setTimerType(Qt::PreciseTimer);
    turns.setInterval(1);
    QObject::connect(&turns, &QTimer::timeout, &refreshing, [&] {
        longestGapMs = std::max(longestGapMs, double(sinceTurn.nsecsElapsed()) / 1e6);
        sinceTurn.start();
    });
    // The new list may show as the old one did; a frame is drawn with it all the same.
    QObject::connect(&model, &LedeboardModel::notesChanged, &refreshing, [&] {
        listed = true;
        popover.update();
    });
    QObject::connect(&popover, &QQuickWindow::frameSwapped, &refreshing, [&] {
        if (listed)
            refreshing.quit();
    });
    QTimer::singleShot(60'000, &refreshing, &QEventLoop::quit);
    sinceTurn.start();
    turns.start();
    model.requestRefresh();
    refreshing.exec();
    if (!listed || !popover.isVisible())
        return 1;
    std::printf("%.2f\n", longestGapMs);
    return 0;
}

} // namespace

int main(int argc, char *argv[]) {
    const QStringList arguments = [&] {
        QStringList given;
        for (int index = 1; index < argc; ++index)
            given << QString::fromLocal8Bit(argv[index]);
        return given;
    }();
    bool counted = false;
    const int later = arguments.value(2).toInt(&counted);
    const QString mode = arguments.value(0);
    if (!(arguments.size() == 2 && (mode == u"refresh" || mode == u"memory")) &&
        !(arguments.size() == 3 && mode == u"shows" && counted && later >= 0)) {
        std::fputs("usage: ledeboard-bench-show refresh PATH | shows PATH N | memory PROGRAM\n",
                   stderr);
        return 2;
    }
    QApplication app(argc, argv);
    if (mode == u"refresh")
        return measureRefresh(arguments.at(1));
    if (mode == u"shows")
        return bench::measureShows(arguments.at(1), later);
    return bench::measureMemory(arguments.at(1));
}
