// ledeboard-bench-show PATH: shows the tray popover the way the application does and prints the
// milliseconds from the click to the first frame drawn. As in the application, the popover and
// its content are made at launch, before anything is read; a read of the library at PATH
// completes while it is hidden; then a click asks for a refresh and shows it, with that list.
// This is the popover's first showing, which pays for setting up its drawing too.
// Then Bear writes while the popover shows: a refresh reads the library again, the popover shows
// the new list, and the longest time the GUI thread could not handle an event meanwhile (from
// the refresh asked to the first frame with the new list) is printed as a second figure.

#include "app/PopoverWindow.h"
#include "reader/BearDatabase.h"
#include "store/LedeboardModel.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QTimer>

#include <algorithm>
#include <cstdio>

int main(int argc, char *argv[]) {
    QGuiApplication app(argc, argv);
    if (app.arguments().size() != 2) {
        std::fputs("usage: ledeboard-bench-show PATH\n", stderr);
        return 2;
    }
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    BearDatabase::setDatabasePath(app.arguments().at(1));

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
    QElapsedTimer clicked;
    double shownMs = -1;
    QEventLoop showing;
    QObject::connect(&popover, &QQuickWindow::frameSwapped, &showing, [&] {
        if (shownMs < 0) {
            shownMs = double(clicked.nsecsElapsed()) / 1e6;
            showing.quit();
        }
    });
    QTimer::singleShot(60'000, &showing, &QEventLoop::quit);
    clicked.start();
    model.requestRefresh();
    popover.show();
    popover.raise();
    popover.requestActivate();
    showing.exec();
    if (shownMs < 0)
        return 1;

    // Bear wrote: the database's modification time moves on.
    QFile database(app.arguments().at(1));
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
    std::printf("%.2f %.2f\n", shownMs, longestGapMs);
    return 0;
}
